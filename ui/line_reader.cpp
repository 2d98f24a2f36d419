/*
 * Next() cuts lines out of a fixed buffer that Fill() refills with read(). The unread bytes lie
 * from begin_ up to end_, and Next() refills only once none are left, so Fill() may overwrite the
 * whole buffer.
 */
#include "ui/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace transport {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

TLineReader::TLineReader(int fd, std::size_t longestLine)
    : fd_(fd), longest_(longestLine), buffer_(kBufferSize) {}

bool TLineReader::Fill() {
  if (ended_ || error_ != 0) return false;
  for (;;) {
    const ssize_t got = read(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      begin_ = 0;
      end_ = static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      ended_ = true;
      return false;
    }
    // A read interrupted by a signal is tried again; another errno is kept and makes later calls
    // fail at once.
    if (errno != EINTR) {
      error_ = errno;
      return false;
    }
  }
}

TLineReader::TResult TLineReader::Next(std::string& line) {
  line.clear();
  // any tells an unfinished last line from the end: "a\nb" gives a, then b, then kEnd.
  bool tooLong = false, any = false;
  for (;;) {
    if (begin_ == end_ && !Fill()) {
      if (error_ != 0) return TResult::kError;
      if (!any) return TResult::kEnd;
      break;  // the last line, without a line feed
    }
    any = true;
    const char* const from = buffer_.data() + begin_;
    const std::size_t size = end_ - begin_;
    const void* const feed = std::memchr(from, '\n', size);
    const std::size_t length =
        feed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(feed) - from) : size;
    if (!tooLong && line.size() + length <= longest_) {
      line.append(from, length);
    } else {
      // Stays set until the feed, so later pieces are skipped too.
      tooLong = true;
      line.clear();
    }
    begin_ += length;
    if (feed != nullptr) {
      ++begin_;
      break;
    }
  }
  return tooLong ? TResult::kTooLong : TResult::kLine;
}

}  // namespace transport
