#pragma once
// The duplicate-UUID check of a selection ("Revisa UUID Duplicados"), and the
// related-CFDI exclusion of the summary table ("Excluir CFDI Relacionados").

#include "tables/LlenaTablas.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>
#include <vector>

// "The same UUID twice" for the Sum, the duplicate check and the batch PDF,
// by the one rule of ClaveUuid: the keys (trimmed, in capitals) are sorted
// and each is compared with the one after it, so equal keys are always
// neighbours.  The texts as written are kept for the messages.
//
// Texts and keys are kept flat in two blocks (100,000 separate strings held
// to the end of a run would scatter the heap under the reader's allocations).
class ListaUuids
{
public:
    // One per file, in list order; a blank text (no UUID, or the file was
    // not read) keeps its place and never pairs.
    void agrega(QStringView uuid);
    qsizetype size() const { return qsizetype(fin_.size()); }
    // The text as written, and its key.
    QStringView operator[](qsizetype i) const;
    QStringView clave(qsizetype i) const;

    // The positions of equal keys, the earlier one first, in key order and
    // then in list order; a UUID in three places gives two pairs.
    std::vector<std::pair<qsizetype, qsizetype>> pares() const;
    bool hayRepetido() const;

private:
    std::vector<char16_t> texto_, claves_;
    std::vector<qsizetype> fin_, finClaves_;  // where each text and key ends
};

bool HayUuidRepetido(const QStringList &uuids);

struct ParDuplicado
{
    QString uuid1, ruta1;
    QString uuid2, ruta2;
};

struct ResultadoDuplicados
{
    qint64 conUuid = 0;  // files read that carry a UUID
    // The pairs found by ParesUuidRepetidos, in its order.
    std::vector<ParDuplicado> pares;
    QStringList avisos;  // "ruta: motivo" of files that could not be read
    bool cancelado = false;
};

// Reads `rutas` (worker threads, `hilos` 0 for the machine's) and pairs the
// files that share a UUID.  Progress and cancel as for the Sum.
ResultadoDuplicados RevisaDuplicados(const QStringList &rutas, const AlAvanzar &alAvanzar = {}, int hilos = 0);

// What the check says: empty when no file had a UUID (no message at all),
// "No hay UUIDs duplicados." or "Existen N UUIDs duplicados !", a blank line
// and, per pair, each UUID followed by a line "  -> path", then an empty line.
QString TextoDuplicados(const ResultadoDuplicados &resultado);

// One row of the summary table as the exclusion sees it.
struct FilaRelacionada
{
    QString ruta;         // the file the row was filled from
    QString uuid;         // column 1
    QString relacionado;  // column 27, "CFDI Relacionado"
};

struct ResultadoRelacionados
{
    int referidos = 0;    // rows whose related CFDI is another row's UUID
    QStringList excluir;  // the files of the rows so named, in row order, once each
};

// Finds the receipts that another row names as its related CFDI (UUIDs
// compared by their keys, ClaveUuid).  Rows are matched by their file, never by their
// position, so a sorted table or a file that failed to load changes nothing.
ResultadoRelacionados BuscaRelacionados(const std::vector<FilaRelacionada> &filas);

// "No hay recibos referidos (cancelados)." or "Hay k recibos referidos (cancelados)"
// ("Hay 1 recibo referido (cancelado)").
QString TextoRelacionados(const ResultadoRelacionados &resultado);
