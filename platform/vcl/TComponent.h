#pragma once

#include "platform/vcl/TObject.h"

#include <string>
#include <vector>

// Owns the components created with it as owner and destroys them, last created first, with itself.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* Owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const;
    const std::string& Name() const;
    void SetName(const std::string& Name);

    int ComponentCount() const;
    TComponent* Components(int Index) const;
    // The owned component of that name, or nullptr.
    TComponent* ComponentByName(const std::string& Name) const;

protected:
    // Destroys the owned components now; a subclass whose components depend on its own state calls
    // this first in its destructor.
    void DestroyComponents();

private:
    TComponent* FOwner;
    std::string FName;
    std::vector<TComponent*> FComponents;
};
