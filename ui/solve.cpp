#include "ui/solve.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "ui/line_reader.h"
#include "ui/regional_settings.h"

namespace transport {
namespace {

constexpr std::string_view kProgram = "transport2x2: ";
constexpr std::string_view kTotalPrefix = "F min=";
// Erases the terminal's line from the cursor on.
constexpr std::string_view kEraseLine = "\033[K";

// Writes all of text to the descriptor; false, with errno set, where it fails.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Why a file cannot be read or written, in the user's words.
std::string Reason(int error) {
  switch (error) {
    case ENOENT:
      return "нет такого файла";
    case EACCES:
    case EPERM:
      return "нет прав доступа";
    case EISDIR:
      return "это папка, а не файл";
    case ENOTDIR:
      return "часть пути не папка";
    case ENAMETOOLONG:
      return "слишком длинное имя";
    case ELOOP:
      return "символические ссылки ведут по кругу";
    case EMFILE:
    case ENFILE:
      return "открыто слишком много файлов";
    case ENOMEM:
      return "не хватает памяти";
    case ENOSPC:
      return "нет места на диске";
    case EDQUOT:
      return "исчерпана дисковая квота";
    case EFBIG:
      return "файл слишком велик";
    case EPIPE:
      return "читающая сторона канала закрыта";
    case EBADF:
      return "он закрыт";
    case EIO:
      return "ошибка ввода-вывода";
    default:
      return "системная ошибка " + std::to_string(error);
  }
}

// One line on standard error.
void Complain(const std::string& what) {
  const std::string line = std::string(kProgram) + what + "\n";
  WriteAll(STDERR_FILENO, line);
}

// The answers on standard output and, where standard error is a terminal,
// a progress line there, redrawn in place every tenth of a second once the
// work has taken more than a moment, and erased at the end. Where standard
// output is a terminal too, the progress line makes way for each answer.
class TAnswers {
 public:
  explicit TAnswers(bool progress) : eraseFirst_(progress && isatty(STDOUT_FILENO) == 1) {
    if (!progress) return;
    try {
      thread_ = std::thread(&TAnswers::ShowProgress, this);
    } catch (const std::system_error&) {
      // No thread to spare: the answers come all the same, without progress.
    }
  }
  ~TAnswers() {
    if (!thread_.joinable()) return;
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  TAnswers(const TAnswers&) = delete;
  TAnswers& operator=(const TAnswers&) = delete;

  void Read(std::uint64_t lines) { read_.store(lines, std::memory_order_relaxed); }
  void Answered(std::uint64_t lines) { answered_.store(lines, std::memory_order_relaxed); }

  // Writes the answer and its line feed; returns 0, or the errno where
  // standard output cannot take it.
  int Write(std::string answer) {
    answer += '\n';
    std::unique_lock lock(mutex_, std::defer_lock);
    if (eraseFirst_) {
      lock.lock();
      if (drawn_) {
        WriteAll(STDERR_FILENO, "\r" + std::string(kEraseLine));
        drawn_ = false;
      }
    }
    return WriteAll(STDOUT_FILENO, answer) ? 0 : errno;
  }

 private:
  void ShowProgress() {
    using namespace std::chrono_literals;
    const auto start = std::chrono::steady_clock::now();
    std::string shown;
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, 100ms, [this] { return stop_; })) {
      if (std::chrono::steady_clock::now() - start < 1s) continue;
      const std::string text =
          std::string(kProgram) +
          "задач прочитано: " + std::to_string(read_.load(std::memory_order_relaxed)) +
          ", решено: " + std::to_string(answered_.load(std::memory_order_relaxed));
      if (drawn_ && text == shown) continue;
      WriteAll(STDERR_FILENO, "\r" + text + std::string(kEraseLine));
      shown = text;
      drawn_ = true;
    }
    if (drawn_) WriteAll(STDERR_FILENO, "\r" + std::string(kEraseLine));
  }

  const bool eraseFirst_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;   // guarded by mutex_
  bool drawn_ = false;  // guarded by mutex_: the progress line is on the terminal
  std::atomic<std::uint64_t> read_{0}, answered_{0};
  std::thread thread_;
};

}  // namespace

TInputTexts InputTexts(const TTaskTexts& texts) {
  // The boxes take the cost 2-2 before the cost 2-1.
  return {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[7], texts[6]};
}

std::string AnswerText(const TCalcOutcome& outcome) {
  if (!outcome.MessageText.empty()) return outcome.MessageText;
  // CellTexts follow the boxes: the shipments 1-1, 1-2, 2-2, 2-1.
  const auto& cells = outcome.Texts.CellTexts;
  std::string_view total = outcome.Texts.TotalText;
  if (total.substr(0, kTotalPrefix.size()) == kTotalPrefix)
    total.remove_prefix(kTotalPrefix.size());
  return cells[0] + '\t' + cells[1] + '\t' + cells[3] + '\t' + cells[2] + '\t' + std::string(total);
}

std::optional<TTaskTexts> SplitTask(std::string_view line, std::size_t& count) {
  const char separator = line.find('\t') != std::string_view::npos ? '\t' : ';';
  count = 1;
  for (const char c : line) count += c == separator ? 1 : 0;
  if (count != 8) return std::nullopt;
  TTaskTexts texts;
  for (std::string& text : texts) {
    const std::size_t end = std::min(line.find(separator), line.size());
    text = line.substr(0, end);
    line.remove_prefix(std::min(end + 1, line.size()));
  }
  return texts;
}

TLineAnswer AnswerTaskLine(std::string_view line, std::uint64_t number,
                           std::string_view decimalSeparator) {
  // A spreadsheet's export: a byte order mark first, lines ending in CR LF.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (number == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    line.remove_prefix(kByteOrderMark.size());
  }
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty()) return {};
  std::size_t count = 0;
  const std::optional<TTaskTexts> texts = SplitTask(line, count);
  if (!texts) {
    return {"Строка " + std::to_string(number) + ": полей " + std::to_string(count) +
                ", а нужно 8 (через табуляцию или точку с запятой)",
            true};
  }
  const TCalcOutcome outcome = CalculateRequest(InputTexts(*texts), decimalSeparator);
  return {AnswerText(outcome), !outcome.MessageText.empty()};
}

int SolveTask(const TTaskTexts& texts) {
  const TCalcOutcome outcome = CalculateRequest(InputTexts(texts), RegionalDecimalSeparator());
  if (!WriteAll(STDOUT_FILENO, AnswerText(outcome) + '\n')) {
    Complain("не удаётся записать ответ в стандартный вывод: " + Reason(errno));
    return 2;
  }
  return outcome.MessageText.empty() ? 0 : 1;
}

int SolveFile(const std::string& fileName) {
  const bool standardInput = fileName == "-";
  const std::string named = standardInput ? "стандартный ввод" : "файл «" + fileName + "»";
  // Where standard output is closed, a file opened now would take its place.
  if (fcntl(STDOUT_FILENO, F_GETFD) == -1) {
    Complain("не удаётся записать ответы в стандартный вывод: " + Reason(errno));
    return 2;
  }
  const int fd = standardInput ? STDIN_FILENO : open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Complain("не удаётся прочитать " + named + ": " + Reason(errno));
    return 2;
  }
  const std::string separator = RegionalDecimalSeparator();
  int status = 0;
  std::string complaint;  // said once the progress line is gone
  {
    TLineReader reader(fd, kLongestTaskLine);
    TAnswers answers(isatty(STDERR_FILENO) == 1 && isatty(fd) != 1);
    std::string line;
    for (std::uint64_t number = 1;; ++number) {
      const TLineReader::TResult result = reader.Next(line);
      if (result == TLineReader::TResult::kEnd) break;
      if (result == TLineReader::TResult::kError) {
        complaint = (number > 1 ? "не удаётся дочитать " + named + " после строки " +
                                      std::to_string(number - 1)
                                : "не удаётся прочитать " + named) +
                    ": " + Reason(reader.Error());
        status = 2;
        break;
      }
      answers.Read(number);
      const TLineAnswer answer =
          result == TLineReader::TResult::kTooLong
              ? TLineAnswer{"Строка " + std::to_string(number) + ": длиннее " +
                                std::to_string(kLongestTaskLine) + " байт",
                            true}
              : AnswerTaskLine(line, number, separator);
      if (const int error = answers.Write(answer.text); error != 0) {
        complaint = "не удаётся записать ответы в стандартный вывод: " + Reason(error);
        status = 2;
        break;
      }
      answers.Answered(number);
      if (answer.fault) status = 1;
    }
  }
  if (!complaint.empty()) Complain(complaint);
  if (!standardInput) close(fd);
  return status;
}

}  // namespace transport
