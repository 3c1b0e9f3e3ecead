// The numbered-object convention shared by every library: each library
// keeps its script objects (brush 1, sample 3, ...) in its own registry, a
// singly linked list in creation order, with its own "not found" code.
//
// T must have the members `int id` and `T* next`. Lookups only look: a
// caller that reports a miss names the number through NotFound (or
// NotFoundError), so the placeholder is set where the error is returned.
#pragma once

#include "runtime/error_codes.h"
#include "runtime/error_state.h"

namespace kal {

template <typename T>
class ObjectRegistry {
public:
    using FreeFn = void (*)(T*);

    // notFound: the kind's code (kErrBrushNotFound, kErrSampleNotFound, ...);
    // release frees an object and what it owns.
    ObjectRegistry(ErrorCode notFound, FreeFn release) : notFound_(notFound), release_(release) {}
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;
    ~ObjectRegistry() { ReleaseAll(); }

    ErrorCode NotFoundCode() const { return notFound_; }

    // Linear search from the head; null when absent.
    T* Find(int id) const {
        for (T* o = head_; o; o = o->next)
            if (o->id == id) return o;
        return nullptr;
    }

    // The kind's "not found" code, with id as its "%ld" placeholder.
    ErrorCode NotFound(int id) const { return NotFoundError(notFound_, id); }

    // Appends at the tail; an object with the same number is freed first.
    void Add(T* object) {
        Release(object->id);
        object->next = nullptr;
        T** tail = &head_;
        while (*tail) tail = &(*tail)->next;
        *tail = object;
    }

    // Unlinks the object without freeing it; null when absent.
    T* Unlink(int id) {
        for (T** link = &head_; *link; link = &(*link)->next) {
            if ((*link)->id == id) {
                T* o = *link;
                *link = o->next;
                o->next = nullptr;
                return o;
            }
        }
        return nullptr;
    }

    // Unlinks and releases; false when absent.
    bool Release(int id) {
        T* o = Unlink(id);
        if (!o) return false;
        release_(o);
        return true;
    }

    // Unlinks and releases; the kind's "not found" code on a miss.
    ErrorCode Free(int id) { return Release(id) ? kOk : NotFound(id); }

    // Releases every object in list order.
    void ReleaseAll() {
        while (T* o = head_) {
            head_ = o->next;
            release_(o);
        }
    }

    T* First() const { return head_; }
    bool Empty() const { return head_ == nullptr; }

    class Iterator {
    public:
        explicit Iterator(T* o) : o_(o) {}
        T* operator*() const { return o_; }
        Iterator& operator++() {
            o_ = o_->next;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return o_ != other.o_; }

    private:
        T* o_;
    };
    Iterator begin() const { return Iterator(head_); }
    Iterator end() const { return Iterator(nullptr); }

private:
    T* head_ = nullptr;
    ErrorCode notFound_;
    FreeFn release_;
};

}  // namespace kal
