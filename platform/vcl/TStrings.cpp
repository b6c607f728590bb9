/*
 * Keeps texts in a vector and checks each index before use, so a bad one throws with the list
 * unchanged.
 */
#include "platform/vcl/TStrings.h"

#include "platform/vcl/Exception.h"

TStrings::~TStrings() = default;

void TStrings::Add(const std::string& Text)
{
    FStrings.push_back(Text);
}

void TStrings::Insert(int Index, const std::string& Text)
{
    // The limit is one higher than in Delete: with 3 items, index 3 appends and 4 throws.
    CheckIndex(Index, Count() + 1);
    FStrings.insert(FStrings.begin() + Index, Text);
}

void TStrings::Delete(int Index)
{
    CheckIndex(Index, Count());
    FStrings.erase(FStrings.begin() + Index);
}

void TStrings::CheckIndex(int Index, int Count) const
{
    if (Index < 0 || Index >= Count)
        throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
}

int TStrings::Count() const
{
    return static_cast<int>(FStrings.size());
}

std::string TStrings::Strings(int Index) const
{
    CheckIndex(Index, Count());
    return FStrings[static_cast<std::size_t>(Index)];
}

void TStrings::Clear()
{
    FStrings.clear();
}
