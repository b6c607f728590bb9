/*
 * Keeps the ownership tree: a component joins its owner's list when constructed and leaves it when
 * destroyed, and an owner deletes what is still listed. The list holds raw pointers, so owned
 * components must come from new; one may be deleted early, as its destructor unlinks it.
 */
#include "platform/vcl/TComponent.h"

#include <algorithm>

TComponent::TComponent(TComponent* Owner) : FOwner(Owner)
{
    if (FOwner)
        FOwner->FComponents.push_back(this);
}

TComponent::~TComponent()
{
    // Each child erases itself from this object's list, so the children must go while that list
    // still exists.
    DestroyComponents();
    if (FOwner)
        std::erase(FOwner->FComponents, this);
}

TComponent* TComponent::Owner() const
{
    return FOwner;
}

const std::string& TComponent::Name() const
{
    return FName;
}

void TComponent::SetName(const std::string& Name)
{
    FName = Name;
}

int TComponent::ComponentCount() const
{
    return static_cast<int>(FComponents.size());
}

TComponent* TComponent::Components(int Index) const
{
    if (Index < 0 || Index >= ComponentCount())
        return nullptr;
    return FComponents[static_cast<std::size_t>(Index)];
}

TComponent* TComponent::ComponentByName(const std::string& Name) const
{
    // Searches direct children alone; of two with the same name, the one created first is found.
    auto found = std::find_if(FComponents.begin(), FComponents.end(),
                              [&](const TComponent* component) { return component->Name() == Name; });
    return found == FComponents.end() ? nullptr : *found;
}

void TComponent::DestroyComponents()
{
    // Children are created after their parents, so the last created goes first.
    while (!FComponents.empty()) {
        TComponent* last = FComponents.back();
        delete last; // removes itself from the list
    }
}
