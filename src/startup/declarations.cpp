#include "startup/declarations.h"

#include "runtime/memory.h"

namespace kal {
namespace {
Declaration* gDeclarations = nullptr;
}

Declaration* Declarations() { return gDeclarations; }

void AppendDeclaration(Declaration* d) {
    d->next = nullptr;
    Declaration** tail = &gDeclarations;
    while (*tail) tail = &(*tail)->next;
    *tail = d;
}

void FreeDeclarations() {
    while (Declaration* d = gDeclarations) {
        gDeclarations = d->next;
        FreeMem(d->fileName);
        delete d;
    }
}

}  // namespace kal
