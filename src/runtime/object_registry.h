// The numbered-object convention shared by every library: each library
// keeps its script objects (brush 1, sample 3, ...) in its own registry, a
// singly linked list in creation order, with its own "not found" code.
// Beside the list an index from each number to the link that points at its
// object makes finding, appending and unlinking constant-time, whatever the
// number of objects; the list keeps the order of creation for iteration
// and release.
//
// T must have the members `int id` and `T* next`; once an object is in a
// registry its number changes only through Renumber (the index knows it by
// its number). Lookups only look: a
// caller that reports a miss names the number through NotFound (or
// NotFoundError), so the placeholder is set where the error is returned.
#pragma once

#include <cstddef>
#include <unordered_map>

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

    // Null when absent.
    T* Find(int id) const {
        auto it = links_.find(id);
        return it == links_.end() ? nullptr : *it->second;
    }

    // The kind's "not found" code, with id as its "%ld" placeholder.
    ErrorCode NotFound(int id) const { return NotFoundError(notFound_, id); }

    // Appends at the tail; an object with the same number is freed first.
    void Add(T* object) {
        Release(object->id);
        object->next = nullptr;
        links_[object->id] = tail_;
        *tail_ = object;
        tail_ = &object->next;
    }

    // Unlinks the object without freeing it; null when absent.
    T* Unlink(int id) {
        auto it = links_.find(id);
        if (it == links_.end()) return nullptr;
        T** link = it->second;
        T* o = *link;
        *link = o->next;
        // The follower is now pointed at from the unlinked object's link.
        if (o->next) links_[o->next->id] = link;
        else tail_ = link;
        links_.erase(it);
        o->next = nullptr;
        return o;
    }

    // Gives the object numbered `from` the number `to`, keeping its place in
    // the list; an object that had `to` is freed first. False when there
    // is no object `from`.
    bool Renumber(int from, int to) {
        auto it = links_.find(from);
        if (it == links_.end()) return false;
        if (from == to) return true;
        T* o = *it->second;
        if (links_.count(to)) {
            Release(to);
            it = links_.find(from);  // the release may have moved its link
        }
        T** link = it->second;
        links_.erase(it);
        o->id = to;
        links_[to] = link;
        return true;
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

    // Releases every object in list order (the registry is empty while
    // they are released).
    void ReleaseAll() {
        T* o = head_;
        head_ = nullptr;
        tail_ = &head_;
        links_.clear();
        while (o) {
            T* next = o->next;
            release_(o);
            o = next;
        }
    }

    size_t Count() const { return links_.size(); }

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
    T** tail_ = &head_;                    // the link the next object goes to
    std::unordered_map<int, T**> links_;   // number -> the link pointing at it
    ErrorCode notFound_;
    FreeFn release_;
};

}  // namespace kal
