// The errors a user must see: raised with their message text, shown by the application's
// error display.
#pragma once

#include <exception>
#include <string>

namespace lectorn {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }
    std::string Message;
};

// A file that cannot be found or read ("Can't locate file: " and the name).
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// Input that ends inside a comment.
class EParseError : public Exception {
public:
    using Exception::Exception;
};

// A block that cannot be laid out.
class EProcessError : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* kOpenCommentMessage = "Open Comment at End of HTML File";
inline constexpr const char* kCantLocateFileMessage = "Can't locate file: ";
inline constexpr const char* kCantReadFileMessage = "Can't read file: ";

} // namespace lectorn
