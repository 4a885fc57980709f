// The runtime errors that the system raises where its behaviour says so: an index outside a list, a reference that
// is none, a value read as a kind it does not hold. Callers may catch them; nothing in the game does.
#pragma once

#include <stdexcept>
#include <string>

namespace Engine
{

class OutOfRangeError : public std::out_of_range
{
public:
    explicit OutOfRangeError(const std::string& what) : std::out_of_range(what) {}
};

class NullReferenceError : public std::runtime_error
{
public:
    explicit NullReferenceError(const std::string& what) : std::runtime_error(what) {}
};

class InvalidCastError : public std::runtime_error
{
public:
    explicit InvalidCastError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace Engine
