#pragma once

#include <string>
#include <vector>

// A list of texts; the list a control shows overrides the storage.
class TStrings {
public:
    virtual ~TStrings();

    virtual void Add(const std::string& Text);
    virtual int Count() const;
    // Throws Exception for an index outside the list.
    virtual std::string Strings(int Index) const;
    virtual void Clear();

private:
    std::vector<std::string> FStrings;
};
