#include "platform/vcl/TStrings.h"

#include "platform/vcl/Exception.h"

TStrings::~TStrings() = default;

void TStrings::Add(const std::string& Text)
{
    FStrings.push_back(Text);
}

int TStrings::Count() const
{
    return static_cast<int>(FStrings.size());
}

std::string TStrings::Strings(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
    return FStrings[static_cast<std::size_t>(Index)];
}

void TStrings::Clear()
{
    FStrings.clear();
}
