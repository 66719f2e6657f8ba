#pragma once
// The scenario runner's address grammar: what a `set`, `value` or `print`
// names. Parsing is purely textual; whether the class, field or object
// exists is decided by AddressAccess.
//
//   PATH:Class.field        PATH:Class[k].field     PATH:Class.enabled
//   PATH:transform.position PATH:tag | name | layer | parent | active
//   Class::field            engine::NAME            prefs::KEY (the rest, verbatim)
//
// Fields and transform parts may end in [i] and then .x, .y, .z or .w.
#include <optional>
#include <string>

struct Address {
    enum class Kind {
        Engine,            // engine::NAME
        Prefs,             // prefs::KEY
        ClassWide,         // Class::field
        ComponentField,    // PATH:Class[k].field
        ComponentEnabled,  // PATH:Class[k].enabled
        Transform,         // PATH:transform.part
        ObjectProperty,    // PATH:tag, name, layer, parent, active
    };

    std::string text;  // as written, for reports
    Kind kind = Kind::Engine;
    std::string path;       // the object's path (PATH forms)
    std::string className;  // ClassWide, ComponentField, ComponentEnabled
    int componentIndex = 0;
    std::string name;  // field, engine value, preference key, transform part or property
    std::optional<int> index;  // [i]
    std::optional<int> axis;   // .x .y .z .w as 0..3, applied after [i]

    bool hasElement() const { return index.has_value() || axis.has_value(); }
};

// False with the fault when the text does not follow the grammar.
bool parseAddress(const std::string& text, Address& out, std::string& error);
