#pragma once

#include <functional>

class QAccessibleEvent;
class QWidget;

// The controls as screen readers see them through Qt's accessibility (AT-SPI on Linux): labels,
// drawings and pages of our own, which Qt alone would show as nameless fillers.
void InstallAccessibility();

// Hands an event to the screen readers, and to the watcher if one is set: without a screen reader
// (and on the offscreen platform always) Qt drops every event, so tests watch them here.
void Announce(QAccessibleEvent& Event);
// A page came to the front: a reader on its tab is told what the page shows.
void AnnouncePageInFront(QWidget* Tabs);
void WatchAnnouncements(std::function<void(const QAccessibleEvent&)> Watcher);
