#pragma once
// A ZIP archive written front to back into an open file, just what a
// workbook needs: small parts compressed in memory, and large parts streamed
// through deflate on a thread of their own while the caller goes on producing
// them, so that compressing a sheet of a million rows overlaps with reading
// the files that fill it instead of following it.
//
// Sizes past 4 GB take the ZIP64 records; the others keep the classic ones,
// which every reader knows.

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// What went wrong, in Spanish, without the file's name (the caller knows it).
class ErrorZip : public std::runtime_error
{
public:
    explicit ErrorZip(const QString &detalle);
};

class EscritorZip
{
public:
    // Writes to `fd`, which stays the caller's.  `zip64Siempre` takes the
    // ZIP64 records even for small entries (to check them without writing
    // gigabytes).
    explicit EscritorZip(int fd, bool zip64Siempre = false);
    ~EscritorZip();
    EscritorZip(const EscritorZip &) = delete;
    EscritorZip &operator=(const EscritorZip &) = delete;

    // A whole entry, compressed at once.
    void agrega(const std::string &nombre, const std::string &datos);

    // Starts an entry whose data come through escribe(); only one at a time,
    // closed by terminaFlujo() before any other entry.
    void iniciaFlujo(const std::string &nombre, int nivel = 1);
    void escribe(const char *datos, size_t n);
    void escribe(const std::string &datos) { escribe(datos.data(), datos.size()); }
    void terminaFlujo();

    // The central directory; the archive is complete after it.
    void cierra();

private:
    struct Entrada
    {
        std::string nombre;
        uint32_t crc = 0;
        uint64_t comprimido = 0, original = 0, desplazamiento = 0;
        bool zip64Local = false;
    };
    class Compresor;

    void escribeCrudo(const void *datos, size_t n);
    void escribeEn(uint64_t donde, const void *datos, size_t n);
    std::string encabezadoLocal(const Entrada &e) const;

    int fd_;
    bool zip64Siempre_;
    uint64_t posicion_ = 0;
    uint16_t hora_ = 0, fecha_ = 0;
    std::vector<Entrada> entradas_;
    std::unique_ptr<Compresor> flujo_;
};
