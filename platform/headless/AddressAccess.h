#pragma once
// Reads and writes what an address names, in the world as it is now. The
// static checks run before step 1 and find every fault that does not depend
// on which objects exist; a path that finds nothing reads as unresolved.
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/headless/Address.h"
#include "platform/headless/ScriptValue.h"

class ScriptConverter;

struct Reading {
    bool resolved = false;
    Value value;
    std::vector<std::string> enumMembers;  // when the value is an enumeration's number
    bool angles = false;                   // Euler angles compare modulo 360
};

class AddressAccess {
public:
    explicit AddressAccess(const ScriptConverter& converter) : converter_(converter) {}

    // Empty when the address can be read; otherwise the fault.
    static std::string checkRead(const Address& a);
    // Empty when the address can be written with that value; otherwise the fault.
    std::string checkWrite(const Address& a, const ScriptValue& v) const;
    // Empty when `expected` can compare with what the address reads; an
    // enumeration's unknown member is a fault, any other mismatch just fails.
    static std::string checkExpected(const Address& a, const ScriptValue& expected);
    // One number, flag or text, rather than a whole vector or list.
    static bool isScalar(const Address& a);

    Reading read(const Address& a) const;
    // False with the reason when the target is missing or refuses the value.
    bool write(const Address& a, const ScriptValue& v, std::string& failure) const;

private:
    bool writeSelected(const Address& a, const ScriptValue& v, std::string& failure) const;
    const ScriptConverter& converter_;
};
