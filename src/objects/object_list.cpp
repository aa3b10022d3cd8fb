/*
 * Makes objects meant to read a saved record, and resolves saved control names, where empty means
 * none.
 */
#include "objects/object_list.h"

#include "objects/novu_object.h"

namespace novu {

std::unique_ptr<TNovuObject> ObjectList::CreateForRecord(uint8_t type_code) {
  record_pending_ = true;
  // The guard clears the mark even when CreateByType makes nothing or throws.
  struct Clear {
    bool& pending;
    ~Clear() { pending = false; }  // also when no object was made
  } clear{record_pending_};
  return CreateByType(type_code);
}

TNovuControl* ResolveSavedControlName(const ObjectList& list, std::string_view name) {
  return name.empty() ? nullptr : list.FindControl(name);
}

}  // namespace novu
