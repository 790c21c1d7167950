// Erros numerados do run time: descrições padrão e o lançamento.
#include "comum/Erro.h"

namespace tavix {

// The base class is built before the members, so std::runtime_error copies vDescricao before
// descricao_ moves from it. what() and Descricao() therefore hold the same text.
ErroTavix::ErroTavix(long vNumero, std::string vDescricao, std::string vOrigem)
    : std::runtime_error(vDescricao),
      numero_(vNumero),
      descricao_(std::move(vDescricao)),
      origem_(std::move(vOrigem)) {}

// Any number not listed, including application-defined ones, gets the generic description from the
// default branch.
std::string fDescricaoErroRunTime(long vNumero) {
    // Textos em inglês, exatamente como o run time os dá (Err.Description).
    switch (vNumero) {
    case 3:
        return "Return without GoSub";
    case 5:
        return "Invalid procedure call or argument";
    case 6:
        return "Overflow";
    case 7:
        return "Out of memory";
    case 9:
        return "Subscript out of range";
    case 10:
        return "This array is fixed or temporarily locked";
    case 11:
        return "Division by zero";
    case 13:
        return "Type mismatch";
    case 14:
        return "Out of string space";
    case 20:
        return "Resume without error";
    case 28:
        return "Out of stack space";
    case 35:
        return "Sub or Function not defined";
    case 48:
        return "Error in loading DLL";
    case 49:
        return "Bad DLL calling convention";
    case 51:
        return "Internal error";
    case 52:
        return "Bad file name or number";
    case 53:
        return "File not found";
    case 54:
        return "Bad file mode";
    case 55:
        return "File already open";
    case 57:
        return "Device I/O error";
    case 58:
        return "File already exists";
    case 59:
        return "Bad record length";
    case 61:
        return "Disk full";
    case 62:
        return "Input past end of file";
    case 63:
        return "Bad record number";
    case 67:
        return "Too many files";
    case 68:
        return "Device unavailable";
    case 70:
        return "Permission denied";
    case 71:
        return "Disk not ready";
    case 74:
        return "Can't rename with different drive";
    case 75:
        return "Path/File access error";
    case 76:
        return "Path not found";
    case 91:
        return "Object variable or With block variable not set";
    case 92:
        return "For loop not initialized";
    case 93:
        return "Invalid pattern string";
    case 94:
        return "Invalid use of Null";
    case 424:
        return "Object required";
    case 429:
        return "ActiveX component can't create object";
    case 438:
        return "Object doesn't support this property or method";
    case 440:
        return "Automation error";
    case 445:
        return "Object doesn't support this action";
    case 450:
        return "Wrong number of arguments or invalid property assignment";
    default:
        return "Application-defined or object-defined error";
    }
}

void pErroRunTime(long vNumero, const std::string& vOrigem) {
    // Always throws. The description comes from the table above, so callers choose only the number
    // and the origin.
    throw ErroTavix(vNumero, fDescricaoErroRunTime(vNumero), vOrigem);
}

std::string fTextoOcorreuErro(const std::exception& vErro) {
    // dynamic_cast also matches ErroJaInformado and other subclasses, so their own number and
    // description are used, for example "Ocorreu o erro 13 - Type mismatch".
    if (auto* t = dynamic_cast<const ErroTavix*>(&vErro))
        return "Ocorreu o erro " + std::to_string(t->Numero()) + " - " + t->Descricao();
    // Any other exception is reported as number 5 with its what() text.
    return "Ocorreu o erro " + std::to_string(erros::ChamadaInvalida) + " - " + vErro.what();
}

}  // namespace tavix
