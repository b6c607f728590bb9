#pragma once

#include "platform/vcl/TWinControl.h"

#include <vector>

class TTabSheet;

// Pages with tabs; the page in front stays in front while the window is hidden and shown again.
class TPageControl : public TWinControl {
public:
    TPageControl(TComponent* Owner, TWinControl* Parent); // backend

    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* Page); // backend
    int TabIndex() const;                // backend
    int PageCount() const;
    TTabSheet* Pages(int Index) const;
    // Brings the next page to the front, or the one before, round from the last to the first.
    void SelectNextPage(bool GoForward);

private:
    friend class TTabSheet;
    void AddPage(TTabSheet* Page);    // backend
    void RemovePage(TTabSheet* Page); // backend
    std::vector<TTabSheet*> FPages;
};
