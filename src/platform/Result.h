#pragma once
// A value or a message saying why there is none. Fallible creation returns one of these
// instead of a half-made object.

#include <optional>
#include <string>
#include <utility>

namespace velmora {

struct Error {
    std::string message;
};

template<typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) { }
    Result(Error error) : m_error(std::move(error.message)) { }

    bool Ok() const { return m_value.has_value(); }
    explicit operator bool() const { return Ok(); }
    T& Value() { return *m_value; }
    const T& Value() const { return *m_value; }
    T* operator->() { return &*m_value; }
    T& operator*() { return *m_value; }
    const std::string& ErrorMessage() const { return m_error; }

private:
    std::optional<T> m_value;
    std::string m_error;
};

} // namespace velmora
