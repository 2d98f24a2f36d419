// The help page: what the program does and the rules for its input, one
// entry per line of the page (trailing blanks belong to the text).
#pragma once

#include <QStringList>

namespace transport {

QStringList HelpLines();

// The words of the help lines in Latin letters that are read letter by
// letter: the contact address, and the project's name.
QStringList HelpLatinWords();

}  // namespace transport
