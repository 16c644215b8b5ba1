#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace digest {

// Every error the digest core raises. The message is kept as UTF-16, as the window shows it.
class Error : public std::runtime_error {
  public:
    explicit Error(std::u16string message);
    const std::u16string& message() const noexcept { return message_; }

  private:
    std::u16string message_;
};

// A file that could not be digested. The message is the lead, the absolute path between
// double quotes, a full stop and the system's text for the error code.
class FileError : public Error {
  public:
    int errorNumber() const noexcept { return errorNumber_; }

  protected:
    // path: as the caller gave it; errorNumber: the system's error code (errno, or on Windows
    // GetLastError's).
    FileError(std::u16string_view lead, const std::u16string& path, int errorNumber);

  private:
    int errorNumber_;
};

// A file that could not be opened for digesting, or that is no file a digest can read.
class FileOpenError : public FileError {
  public:
    FileOpenError(const std::u16string& path, int errorNumber);
};

// A read that failed after the file was opened.
class FileReadError : public FileError {
  public:
    FileReadError(const std::u16string& path, int errorNumber);
};

// The caller's observer asked to stop reading.
class Cancelled : public Error {
  public:
    Cancelled();
};

// The system's text for an error code, in the user's language, without trailing blanks, control
// characters or full stops.
std::u16string SystemErrorText(int errorNumber);

} // namespace digest
