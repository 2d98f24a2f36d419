// The lines of a file or a pipe, one at a time, in memory bounded by the
// longest line it keeps: a file of any length reads in constant memory, and
// a line beyond the bound is skipped to its end without being kept.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace transport {

class TLineReader {
 public:
  enum class TResult {
    kLine,     // line holds the next line, without its line feed
    kTooLong,  // the next line was longer than the bound: skipped, line empty
    kEnd,      // no more lines
    kError,    // reading failed: Error() tells why
  };

  // Reads from the open descriptor fd, which stays the caller's; lines of up
  // to longestLine bytes are kept. Precondition: longestLine > 0.
  TLineReader(int fd, std::size_t longestLine);

  // The next line. A last line without a line feed is a line; a file that
  // ends in a line feed has no empty line after it.
  TResult Next(std::string& line);

  // The errno of the failed read, after kError.
  int Error() const { return error_; }

 private:
  // Reads more into the buffer; false at the end of the file or on an error.
  bool Fill();

  int fd_;
  std::size_t longest_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0;  // the unread part of buffer_
  bool ended_ = false;
  int error_ = 0;
};

}  // namespace transport
