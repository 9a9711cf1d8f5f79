#pragma once
// Qt's notes about the platform that say nothing to the clerk ("QStandardPaths:
// XDG_RUNTIME_DIR not set, defaulting to ..." under cron or `su`) are kept off
// standard error; every other message of Qt reaches it as before.

// Installs the filter in front of Qt's message handler.  Call once, first
// thing in main().
void FiltraMensajesPlataforma();

// Whether `mensaje` is one of those notes.
bool EsMensajeDePlataforma(const char *mensaje);
