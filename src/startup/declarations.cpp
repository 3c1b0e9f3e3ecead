/*
 * Keeps one process-wide linked list in the order of appending. The list owns its nodes, which
 * must come from new, and their file names.
 */
#include "startup/declarations.h"

#include "runtime/memory.h"

namespace kal {
namespace {
Declaration* g_declarations = nullptr;
}

Declaration* Declarations() { return g_declarations; }

void AppendDeclaration(Declaration* d) {
    d->next = nullptr;
    Declaration** tail = &g_declarations;
    while (*tail) tail = &(*tail)->next;
    *tail = d;
}

void FreeDeclarations() {
    while (Declaration* d = g_declarations) {
        // The head moves on before its node is deleted, so the list ends up empty and reusable.
        g_declarations = d->next;
        FreeMem(d->fileName);
        delete d;
    }
}

}  // namespace kal
