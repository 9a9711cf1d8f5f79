#pragma once
// A ZIP archive written with libzip, with what a workbook needs on top:
// entries streamed through deflate on a thread of their own while the caller
// goes on producing them, so that compressing a sheet of a million rows
// overlaps with reading the files that fill it instead of following it.
//
// The records are those libzip writes: names flagged UTF-8 when they are not
// ASCII, and the local header and the central record of every entry agreeing
// (ZIP64 fields only where an entry needs them).  For that a streamed entry
// is announced to libzip with an upper bound of its size (TopeFlujo), which
// keeps its headers classic; the caller starts a new entry well before that.
//
// How the streams fit libzip, which writes the whole archive in zip_close():
// each stream runs one zip_close() on the writer thread, over the entries
// added so far, the stream, and the deferred entries after it.  A deferred
// entry's data are asked for only when the writer reaches it, that is after
// the stream has ended, so they can describe everything written before.  A
// later stream reopens the archive (libzip copies what is there without
// recompressing it) and moves the deferred entries after itself again.

#include "shell/ErrorMotivo.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// What went wrong, in Spanish, without the file's name (the caller knows it).
class ErrorZip : public ErrorMotivo
{
public:
    explicit ErrorZip(const QString &detalle);
};

class EscritorZip
{
public:
    // The most a streamed entry may take, uncompressed.
    static constexpr uint64_t TopeFlujo = uint64_t(3) << 30;

    // Creates (or empties) the archive at `ruta`.  Throws ErrorZip.
    explicit EscritorZip(const QString &ruta);
    // Without cierra(), stops the writer and leaves `ruta` unspecified (the
    // caller removes it).
    ~EscritorZip();
    EscritorZip(const EscritorZip &) = delete;
    EscritorZip &operator=(const EscritorZip &) = delete;

    // An entry whose data are known now; `nivel` 0 is deflate's default.
    void agrega(const QString &nombre, const QByteArray &datos, int nivel = 0);
    // An entry placed after every stream; `datos` is called on the writer
    // thread, while the caller waits in terminaFlujo() or cierra().
    void agregaDiferida(const QString &nombre, std::function<QByteArray()> datos);

    // Starts an entry whose data come through escribe(); only one at a time,
    // closed by terminaFlujo() before anything else is added.
    void iniciaFlujo(const QString &nombre, int nivel = 1);
    void escribe(const char *datos, size_t n);
    // Waits until the stream and the deferred entries are written.
    void terminaFlujo();
    // Bytes given to the open stream so far.
    uint64_t escritosFlujo() const;

    // Writes what is left; the archive is complete after it.  Throws ErrorZip.
    void cierra();

private:
    struct Estado;
    std::unique_ptr<Estado> e_;
};
