#pragma once

#include <QWidget>

#include <functional>

// A widget that holds controls and lets its owner align them whenever its size changes.
class TContainerWidget : public QWidget {
public:
    explicit TContainerWidget(QWidget* Parent = nullptr, Qt::WindowFlags Flags = {});

    std::function<void()> OnResized;

protected:
    void resizeEvent(QResizeEvent* Event) override;
};
