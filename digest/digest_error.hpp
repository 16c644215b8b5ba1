#pragma once

#include <stdexcept>
#include <string>

namespace digest {

// Every error the digest core raises. The message is kept as UTF-16, as the window shows it.
class Error : public std::runtime_error {
  public:
    explicit Error(std::u16string message);
    const std::u16string& message() const noexcept { return message_; }

  private:
    std::u16string message_;
};

// A file that could not be opened for digesting.
class FileOpenError : public Error {
  public:
    // path: as the caller gave it; errorNumber: the system's error code of the failed open.
    FileOpenError(const std::u16string& path, int errorNumber);
    int errorNumber() const noexcept { return errorNumber_; }

  private:
    int errorNumber_;
};

// The caller's observer asked to stop reading.
class Cancelled : public Error {
  public:
    Cancelled();
};

// The system's text for an error code, without trailing blanks, control characters or full stops.
std::u16string SystemErrorText(int errorNumber);

} // namespace digest
