/*
 * A failure with a message, which can also be caught as a std::exception.
 */
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string Message);

    const std::string& Message() const;
    const char* what() const noexcept override;

private:
    std::string FMessage;
};
