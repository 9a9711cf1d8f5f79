#pragma once
// The payroll complement found by its namespace, whatever prefix a file
// binds to it ("nomina12:", "nom:", a default namespace): the one way the
// annual totals and the audit find a receipt's payroll nodes and the
// elements inside them.  The record's reader (SacaDatosXML) matches the
// prefixes as the tax authority writes them, and says so for other ones.

#include <string_view>
#include <vector>

struct _xmlNode;

inline constexpr std::string_view EspacioNomina12 = "http://www.sat.gob.mx/nomina12";
inline constexpr std::string_view EspacioNomina11 = "http://www.sat.gob.mx/nomina";

enum class VersionNomina {
    Ninguna,
    V11,
    V12,
};

// The version of `n` when it is a payroll node (local name "Nomina" in the
// 1.1 or 1.2 namespace), Ninguna otherwise.
VersionNomina VersionNodoNomina(const _xmlNode *n);

// The payroll nodes directly under the voucher's Complemento elements (in
// the voucher's namespace), in document order.
std::vector<_xmlNode *> NominasDelComprobante(const _xmlNode *comprobante);

// Whether `n` is an element of local name `local` in the namespace of
// `referencia` (a payroll node's children are in the node's own namespace,
// the voucher's in the voucher's).
bool EsElementoComo(const _xmlNode *n, const _xmlNode *referencia, std::string_view local);
