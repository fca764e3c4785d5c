#pragma once
// VisibleMember: a component's place in the render world's list of the visible
// components of its kind, kept in the component so that joining and leaving
// that list need no lookup.
#include <cstddef>

namespace eng::detail {

template <class T>
class VisibleList;

class VisibleMember {
public:
    static constexpr std::size_t kNotVisible = static_cast<std::size_t>(-1);

private:
    template <class T>
    friend class VisibleList;
    std::size_t visibleSlot_ = kNotVisible;  // its place in the list, or kNotVisible
};

}  // namespace eng::detail
