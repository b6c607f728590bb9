#pragma once

#include <string>
#include <vector>

// A list of texts; the list a control shows overrides the storage.
class TStrings {
public:
    virtual ~TStrings();

    virtual void Add(const std::string& Text);
    // Index may be Count(), which appends; the other items keep their places in the list's order,
    // and a control keeps their selection. Throws Exception for an index outside the list.
    virtual void Insert(int Index, const std::string& Text);
    // Throws Exception for an index outside the list.
    virtual void Delete(int Index);
    virtual int Count() const;
    // Throws Exception for an index outside the list.
    virtual std::string Strings(int Index) const;
    virtual void Clear();

protected:
    void CheckIndex(int Index, int Count) const;

private:
    std::vector<std::string> FStrings;
};
