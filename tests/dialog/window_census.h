// Counts of what a showing could leave behind: windows and GDI objects.
#pragma once

#include <windows.h>

// Counts the windows this thread creates while it lives.
class WindowCreationCounter {
public:
    WindowCreationCounter();
    ~WindowCreationCounter();
    WindowCreationCounter(const WindowCreationCounter&) = delete;
    WindowCreationCounter& operator=(const WindowCreationCounter&) = delete;

    int Created() const;

private:
    HHOOK hHook;
};

// The windows of this process, top-level ones and all their descendants.
int ProcessWindowCount();

// The GDI objects of this process. Wine answers GetGuiResources with 0; it
// also accepts a GDI handle given by its table index alone, so there the
// objects are counted by asking for the type of every index.
int GdiObjectCount();
