#pragma once
// A value or a message saying why there is none. Fallible creation returns one of these
// instead of a half-made object. Reaching for the value of an error is a fault of the caller:
// it throws BadResultAccess with the error's message, never reads a value that is not there.

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace velmora {

struct Error {
    std::string message;
};

// The value of a Result holding an error was asked for.
class BadResultAccess : public std::logic_error {
public:
    explicit BadResultAccess(const std::string& error)
        : std::logic_error("the value of a result that holds an error was used: " + error)
    {
    }
};

template<typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) { }
    Result(Error error) : m_error(std::move(error.message)) { }

    bool Ok() const { return m_value.has_value(); }
    explicit operator bool() const { return Ok(); }
    T& Value() { return Checked(); }
    const T& Value() const { return const_cast<Result&>(*this).Checked(); }
    T* operator->() { return &Checked(); }
    T& operator*() { return Checked(); }
    const std::string& ErrorMessage() const { return m_error; }

private:
    T& Checked()
    {
        if (!m_value)
            throw BadResultAccess(m_error);
        return *m_value;
    }

    std::optional<T> m_value;
    std::string m_error;
};

} // namespace velmora
