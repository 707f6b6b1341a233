// The one process-wide lock of the exports. Every export holds it for its
// whole run, so that calls from several installer threads take turns: the
// process-wide objects, the last-error message and the trace scopes are shared
// by all of them. The lock is re-entrant, because a call made on the thread
// that already holds it (from a window procedure run by the selection page's
// modal loop) must go through.
#pragma once

class ExportLock {
public:
    ExportLock();
    ~ExportLock();
    ExportLock(const ExportLock&) = delete;
    ExportLock& operator=(const ExportLock&) = delete;
};
