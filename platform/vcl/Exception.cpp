/*
 * Keeps one message text and hands it out as a string or through what().
 */
#include "platform/vcl/Exception.h"

#include <utility>

Exception::Exception(std::string Message) : FMessage(std::move(Message)) {}

const std::string& Exception::Message() const
{
    return FMessage;
}

const char* Exception::what() const noexcept
{
    return FMessage.c_str();
}
