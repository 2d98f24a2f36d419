// The program's one window, a fixed diagram of the 2-by-2 problem: bakery 1
// above and bakery 2 below, warehouse 1 on the left and warehouse 2 on the
// right, the four unit costs between them, the calculate button in the middle
// surrounded by the four shipments, the total at the bottom right and the
// help button at the bottom left. The help page covers the middle.
//
// The controls carry the names of the design as their objectName.
#pragma once

#include <QWidget>

class QPushButton;
class TEdit;
class TMemo;
class TNoticePanel;
class TPanel;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);

 private:
  // Reads the eight input boxes, then shows either the message of the first
  // fault or the cheapest plan.
  void Button1Click();
  // Switches between the main page and the help page.
  void Button2Click();

  TPanel *Panel1, *Panel2, *Panel3, *Panel4, *Panel5, *Panel6, *Panel7, *Panel8, *Panel10, *Panel11;
  TNoticePanel* Panel9;  // the total
  TEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10, *Edit11,
      *Edit12;
  QPushButton *Button1, *Button2;
  TMemo* Memo1;

  bool MainPageShown = true;
};
