#pragma once
// A fixed number of strings that are mostly all empty (a control's event labels), kept out of
// line until one of them is set: an object that never sets one carries a pointer instead of
// the strings, and making, loading and freeing it touches none of them.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace novu {

class SparseStrings {
 public:
  explicit SparseStrings(size_t count) : count_(count) {}
  SparseStrings(const SparseStrings&) = delete;
  SparseStrings& operator=(const SparseStrings&) = delete;

  size_t size() const { return count_; }
  // The string at `index` (< size()); empty until set.
  const std::string& Get(size_t index) const {
    static const std::string kEmpty;
    return strings_ ? strings_[index] : kEmpty;
  }
  void Set(size_t index, std::string_view value) {
    if (!strings_) {
      if (value.empty()) return;
      strings_ = std::make_unique<std::string[]>(count_);
    }
    strings_[index].assign(value.data(), value.size());
  }

 private:
  std::unique_ptr<std::string[]> strings_;  // count_ strings once one is set
  size_t count_;
};

}  // namespace novu
