/*
 * Walks a parsed JSON tree for code that describes its fields by name, and copies each value into
 * the caller's variable once its type and range are checked. A stack of frames marks the current
 * record or list; Take looks up the value in the top frame and notes the key as seen. The first
 * failure is kept in error_ and makes later lookups return nothing, so callers may go on without
 * testing. References to objects, components and calls are queued in context_.refs, while asset
 * references are resolved at once. CheckUnknownKeys belongs after the fields are read, because it
 * reports unseen keys.
 */
#include "content/loader/JsonReflector.h"

#include <cmath>
#include <limits>

#include "content/loader/AssetTable.h"
#include "content/loader/JsonText.h"

namespace gf {

using nlohmann::json;

// mark_ is computed from context_, so context_ has to be initialised first. It records how many
// references were queued before this reflector added its own.
JsonReflector::JsonReflector(const json& node, Context context)
    : context_(std::move(context)), mark_(context_.refs ? context_.refs->size() : 0) {
  // Frames hold pointers into the JSON tree, so the tree must outlive the reflector.
  frames_.push_back({&node, "", {}, false});
}

std::string JsonReflector::Where(const std::string& label) const {
  std::string where = context_.file + ": ";
  if (!context_.objectPath.empty()) where += context_.objectPath + ": ";
  where += context_.typeName;
  if (!label.empty()) where += "." + label;
  return where;
}

// Only the first message is kept, since later ones may just follow from it.
void JsonReflector::Fail(const std::string& label, const std::string& message) {
  if (error_.empty()) error_ = Where(label) + ": " + message;
}

// Finds the value for a field, or the current element itself when name is null. An absent key is
// not an error: the result is null and the caller's variable keeps the value it had. A key holding
// null is still found, which is how a set can clear an older reference.
const json* JsonReflector::Take(const char* name, std::string& label, bool replacing) {
  if (!error_.empty()) return nullptr;
  Frame& frame = frames_.back();
  const json* node = nullptr;
  if (!name) {
    label = frame.label;
    node = frame.node;
  } else {
    // Labels grow with the nesting: field "price" in element 2 of the list "items" becomes
    // "items[2].price".
    label = frame.label.empty() ? name : frame.label + "." + name;
    if (!frame.node->is_object()) return nullptr;
    auto it = frame.node->find(name);
    if (it == frame.node->end()) return nullptr;
    frame.visited.insert(name);
    node = &*it;
  }
  // Inside a list element nothing older can remain: the list was dropped
  // when it began.
  if (replacing && context_.replaces && context_.refs && !frame.inList)
    context_.refs->Drop(context_.holder, label, mark_);
  return node;
}

bool JsonReflector::ReadNumber(const json& node, const std::string& label, double& out) {
  if (!node.is_number()) {
    Fail(label, "expected a number, found " + std::string(node.type_name()));
    return false;
  }
  out = node.get<double>();
  if (!std::isfinite(out)) {
    Fail(label, "expected a finite number");
    return false;
  }
  return true;
}

bool JsonReflector::ReadFloat(const json& node, const std::string& label, float& out) {
  double d;
  if (!ReadNumber(node, label, d)) return false;
  // Tested before the cast, because converting a double outside the float range is undefined.
  if (std::fabs(d) > std::numeric_limits<float>::max()) {
    Fail(label, "a number beyond the range of a float");
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

void JsonReflector::Field(const char* name, bool& value) {
  std::string label;
  const json* n = Take(name, label);
  if (!n) return;
  if (!n->is_boolean())
    return Fail(label, "expected true or false, found " + std::string(n->type_name()));
  value = n->get<bool>();
}

void JsonReflector::Field(const char* name, int& value) {
  std::string label;
  const json* n = Take(name, label);
  if (!n) return;
  double d;
  if (!ReadNumber(*n, label, d)) return;
  // A double holds every 32-bit integer exactly, so 3.0 passes while 3.5 and 2147483648 are
  // refused before the cast could overflow.
  if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
    return Fail(label, "expected a whole number");
  value = static_cast<int>(d);
}

void JsonReflector::Field(const char* name, float& value) {
  std::string label;
  const json* n = Take(name, label);
  if (!n) return;
  float f;
  if (ReadFloat(*n, label, f)) value = f;
}

void JsonReflector::Field(const char* name, double& value) {
  std::string label;
  const json* n = Take(name, label);
  if (!n) return;
  double d;
  if (ReadNumber(*n, label, d)) value = d;
}

void JsonReflector::Field(const char* name, std::string& value) {
  std::string label;
  const json* n = Take(name, label);
  if (!n) return;
  if (!n->is_string()) return Fail(label, "expected a text, found " + std::string(n->type_name()));
  value = n->get<std::string>();
}

// May leave out partly filled on failure, so callers read into a local array and copy it only when
// this returns true.
template <int N>
bool JsonReflector::ReadVector(const char* name, float (&out)[N]) {
  std::string label;
  const json* n = Take(name, label);
  if (!n) return false;
  if (!n->is_array() || n->size() != N) {
    Fail(label, "expected a list of " + std::to_string(N) + " numbers");
    return false;
  }
  for (int i = 0; i < N; ++i)
    if (!ReadFloat((*n)[static_cast<size_t>(i)], label, out[i])) return false;
  return true;
}

void JsonReflector::Field(const char* name, Vec2& value) {
  float v[2];
  if (ReadVector<2>(name, v)) value = {v[0], v[1]};
}

void JsonReflector::Field(const char* name, Vec3& value) {
  float v[3];
  if (ReadVector<3>(name, v)) value = {v[0], v[1], v[2]};
}

// Takes a hex text or a list of numbers; alpha is 1 when either form leaves it out. List numbers
// are not limited to the range 0 to 1.
void JsonReflector::Field(const char* name, Vec4& value) {
  std::string label;
  const json* n = Take(name, label);
  if (!n) return;
  if (n->is_string()) {
    const std::string& text = n->get_ref<const std::string&>();
    const bool shapeOk = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                         text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!shapeOk) {
      const std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
      return Fail(label, "expected a colour like \"#e53935\", found \"" + shown + "\"");
    }
    // Setting bit 0x20 turns a capital into a small letter, so 'E' and 'e' both give 14. This
    // relies on the check above having let through hex digits only.
    auto digit = [&](size_t at) {
      const char c = text[at];
      return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    };
    // Two digits make one channel: "e5" is 14 * 16 + 5 = 229, and 229 / 255 is about 0.898.
    auto channel = [&](size_t at) {
      return static_cast<float>(digit(at) * 16 + digit(at + 1)) / 255.0f;
    };
    value = {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
    return;
  }
  if (!n->is_array() || (n->size() != 3 && n->size() != 4))
    return Fail(label, "expected a colour: \"#rrggbb\" or a list of 3 or 4 numbers");
  float v[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < n->size(); ++i)
    if (!ReadFloat((*n)[i], label, v[i])) return;
  value = {v[0], v[1], v[2], v[3]};
}

// Rotations are written as three angles in degrees, not as the four quaternion parts.
void JsonReflector::Field(const char* name, Quat& value) {
  float v[3];
  if (ReadVector<3>(name, v)) value = EulerDegrees({v[0], v[1], v[2]});
}

// Accepts a member's exact name, case included, or its index. With a count of 3, the numbers 0 to
// 2 pass and 3 is refused. names must hold at least count entries.
void JsonReflector::EnumField(const char* name, int& value, const char* const* names, int count) {
  std::string label;
  const json* n = Take(name, label);
  if (!n) return;
  if (n->is_string()) {
    const std::string& text = n->get_ref<const std::string&>();
    for (int i = 0; i < count; ++i)
      if (text == names[i]) {
        value = i;
        return;
      }
    std::string choices;
    for (int i = 0; i < count; ++i) choices += (i ? ", " : "") + std::string(names[i]);
    return Fail(label, "\"" + text + "\" is not one of " + choices);
  }
  double d;
  if (!ReadNumber(*n, label, d)) return;
  if (d != std::floor(d) || d < 0 || d >= count)
    return Fail(label, "expected a member name or a number from 0 to " + std::to_string(count - 1));
  value = static_cast<int>(d);
}

void JsonReflector::AddRef(PendingRef ref, const std::string& label) {
  if (!context_.refs) return Fail(label, "data assets cannot refer to scene objects");
  ref.where = Where(label);
  ref.owner = context_.owner;
  ref.fileRoot = context_.fileRoot;
  // References are filed under the label up to the first bracket, so "items[2].target" goes under
  // "items". Replacing the list can then drop the references of all its elements by one label,
  // while the error text keeps the full path.
  context_.refs->Add(std::move(ref), context_.holder, label.substr(0, label.find('[')));
}

void JsonReflector::ObjectRef(const char* name, std::function<void(SceneObject*)> assign) {
  std::string label;
  const json* n = Take(name, label);
  if (!n || n->is_null()) return;
  if (!n->is_string()) return Fail(label, "expected an object path like \"#Shop/Stall\"");
  PendingRef ref;
  ref.kind = PendingRef::Kind::Object;
  ref.path = n->get<std::string>();
  // assign is not run here but stored with the reference, so whatever it captures must still be
  // valid when the reference is resolved.
  ref.assignObject = std::move(assign);
  AddRef(std::move(ref), label);
}

void JsonReflector::ComponentRef(const char* name, const char* typeName,
                                 std::function<bool(SceneObject&)> assign) {
  std::string label;
  const json* n = Take(name, label);
  if (!n || n->is_null()) return;
  if (!n->is_string()) return Fail(label, "expected an object path like \"#Shop/Stall\"");
  PendingRef ref;
  ref.kind = PendingRef::Kind::Component;
  ref.path = n->get<std::string>();
  ref.typeName = typeName;
  ref.assignComponent = std::move(assign);
  AddRef(std::move(ref), label);
}

void JsonReflector::AssetRef(const char* name, const char* typeName,
                             std::function<bool(Asset&)> assign) {
  std::string label;
  const json* n = Take(name, label);
  if (!n || n->is_null()) return;
  if (!n->is_string() || n->get<std::string>().rfind('@', 0) != 0)
    return Fail(label, "expected an asset path like \"@data/products\"");
  const std::string path = n->get<std::string>().substr(1);
  // The lookup happens now, so an asset must already be in the table when something that refers to
  // it is read.
  Asset* asset = context_.assets ? context_.assets->Find(path) : nullptr;
  if (!asset) return Fail(label, "no asset \"" + path + "\"");
  if (!assign(*asset))
    return Fail(label, "\"" + path + "\" is a " + asset->TypeName() + ", not a " + typeName);
}

// Queues one reference per call, all under the event's label. Take has dropped the older ones by
// then, so an empty list or null leaves none from before.
void JsonReflector::Event(const char* name, BoundEvent& event) {
  std::string label;
  const json* n = Take(name, label);
  if (!n || n->is_null()) return;
  if (!n->is_array()) return Fail(label, "expected a list of calls");
  for (const json& call : *n) {
    // A call that is not an object yields end() too, so one test covers both a wrong type and a
    // missing key.
    const auto name = call.is_object() ? call.find("call") : call.end();
    if (name == call.end() || !name->is_string())
      return Fail(label, "each call needs \"call\": \"Type.Method\"");
    // Refusing other keys keeps a misspelt "target" or "arg" from being silently ignored.
    for (auto it = call.begin(); it != call.end(); ++it)
      if (it.key() != "call" && it.key() != "target" && it.key() != "arg")
        return Fail(label, "unknown key \"" + it.key() + "\" in a call");
    PendingRef ref;
    ref.kind = PendingRef::Kind::Event;
    ref.path = ".";
    if (const auto target = call.find("target"); target != call.end()) {
      if (!target->is_string())
        return Fail(label, "a call's target must be an object path like \"#Shop/Stall\"");
      ref.path = target->get<std::string>();
    }
    ref.call = name->get<std::string>();
    // The event's address is queued, so the event must not move before the reference is resolved.
    ref.event = &event;
    // The JSON spelling picks the type: 2 is passed as an int, 2.0 as a float. A number that fails
    // its conversion falls through to the range error.
    if (const auto arg = call.find("arg"); arg != call.end()) {
      int whole;
      float number;
      if (arg->is_boolean())
        ref.arg = arg->get<bool>();
      else if (arg->is_number_integer() && JsonToInt(*arg, whole))
        ref.arg = whole;
      else if (arg->is_number_float() && JsonToFloat(*arg, number))
        ref.arg = number;
      else if (arg->is_number())
        return Fail(label, "a call's argument is a number out of range");
      else if (arg->is_string())
        ref.arg = arg->get<std::string>();
      else
        return Fail(label, "a call's argument must be true/false, a number or a text");
    }
    // Checking the name here reports an unknown call with its field; whether the target suits the
    // call is not tested at this point.
    if (!TypeRegistry::Get().FindMethod(ref.call))
      return Fail(label, "no bindable call \"" + ref.call + "\"");
    AddRef(std::move(ref), label);
  }
}

// Pushes a frame only when it returns true, so EndList must be called only then. An empty list
// returns true with a count of 0, unlike an absent one, which leaves count alone.
bool JsonReflector::BeginList(const char* name, size_t& count) {
  std::string label;
  const json* n = Take(name, label);
  if (!n) return false;
  if (!n->is_array()) {
    Fail(label, "expected a list, found " + std::string(n->type_name()));
    return false;
  }
  count = n->size();
  frames_.push_back({n, label, {}, true});
  return true;
}

void JsonReflector::BeginElement(size_t index) {
  // Static because the pushed frame keeps a pointer to it after this method returns.
  static const json kMissing;
  const Frame& list = frames_.back();
  // Past the end (a caller's slip) reads as null: an error, not a stray read.
  const json* element =
      list.node->is_array() && index < list.node->size() ? &(*list.node)[index] : &kMissing;
  frames_.push_back({element, list.label + "[" + std::to_string(index) + "]", {}, true});
}

// A record element checks its own keys in EndObject.
void JsonReflector::EndElement() {
  frames_.pop_back();
}

void JsonReflector::EndList() {
  frames_.pop_back();
}

bool JsonReflector::BeginObject(const char* name) {
  std::string label;
  // A record is merged, not replaced, so references queued for fields it leaves out must survive.
  // Each field read inside it drops its own older reference.
  const json* n = Take(name, label, /*replacing=*/false);
  if (!n) return false;
  if (!n->is_object()) {
    Fail(label, "expected an object, found " + std::string(n->type_name()));
    return false;
  }
  frames_.push_back({n, label, {}, frames_.back().inList});
  return true;
}

void JsonReflector::EndObject() {
  // Must come before the pop, because the set of seen keys lives in the frame.
  CheckUnknown(frames_.back(), {});
  frames_.pop_back();
}

void JsonReflector::CheckUnknown(const Frame& frame, const std::set<std::string>& allowed) {
  // After an error the remaining fields were not looked up, so their keys would wrongly count as
  // unknown.
  if (!error_.empty() || !frame.node->is_object()) return;
  for (auto it = frame.node->begin(); it != frame.node->end(); ++it) {
    if (frame.visited.count(it.key()) || allowed.count(it.key())) continue;
    const std::string label = frame.label.empty() ? it.key() : frame.label + "." + it.key();
    return Fail(label, "no such field");
  }
}

// Checks the outermost object only, as EndObject has covered nested records. allowed names the
// keys that are valid without being read through this reflector.
void JsonReflector::CheckUnknownKeys(const std::set<std::string>& allowed) {
  CheckUnknown(frames_.front(), allowed);
}

}  // namespace gf
