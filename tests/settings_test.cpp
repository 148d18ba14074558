// The settings a program takes from its environment: a number is taken only as it stands, and a
// value that is set but is no number in range (empty, a sign, blanks, letters, too large) is
// refused with a message naming the variable, never read as 0.
#include "frame/Settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace {

// Sets `name` to `value` for the test's scope (unsets it for a null value), and puts back what was
// there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string before anything changes, because a later setenv or
    // unsetenv may invalidate the pointer getenv returns. A variable that was set but empty is
    // saved as an empty string, which the destructor puts back as set, not as unset.
    if (const char* v = getenv(name)) saved_ = v;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the names used here are
  // literals.
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(Settings, NumbersAreTakenAsTheyStandAndAnythingElseIsRefused) {
  const char* const kNames[] = {"T418_THREADS", "T418_THREAD_MIN_ITEMS", "T418_READ_CHUNK_BYTES",
                                "T418_BLOCK_BYTES", "T418_LOCK_WAIT_MS"};
  // None set: the defaults.
  {
    ScopedVariable a(kNames[0], nullptr), b(kNames[1], nullptr), c(kNames[2], nullptr),
        d(kNames[3], nullptr), e(kNames[4], nullptr);
    frame::EnvironmentSettings s;
    std::string error;
    ASSERT_TRUE(frame::ReadEnvironmentSettings(s, error)) << error;
    // Where 0 is refused as a value, as for the threads and the reading chunk, a plain 0 can mean
    // "not set". The fewest items and the lock wait accept 0, so they are optionals that stay
    // empty instead.
    EXPECT_EQ(s.parallel.threads, 0u);
    EXPECT_FALSE(s.parallel.fewestItems);
    EXPECT_EQ(s.parallel.readChunkBytes, 0u);
    EXPECT_EQ(s.parallel.outputBlockBytes, 0u);
    EXPECT_FALSE(s.lockWaitMs);
  }
  struct Case {
    const char* name;
    const char* value;
    bool good;
  };
  const Case cases[] = {
      {"T418_THREADS", "4", true},
      {"T418_THREADS", "256", true},
      {"T418_THREADS", "1", true},
      {"T418_THREADS", "0", false},
      {"T418_THREADS", "257", false},
      {"T418_THREADS", "abc", false},
      {"T418_THREADS", "-1", false},
      {"T418_THREADS", "", false},
      {"T418_THREADS", " 4", false},
      {"T418_THREADS", "4 ", false},
      {"T418_THREADS", "+4", false},
      {"T418_THREADS", "4x", false},
      {"T418_THREADS", "99999999999999999999", false},
      {"T418_THREAD_MIN_ITEMS", "0", true},
      {"T418_THREAD_MIN_ITEMS", "1", true},
      {"T418_THREAD_MIN_ITEMS", "-1", false},
      {"T418_THREAD_MIN_ITEMS", "", false},
      {"T418_THREAD_MIN_ITEMS", "1e3", false},
      {"T418_READ_CHUNK_BYTES", "16", true},
      {"T418_READ_CHUNK_BYTES", "131072", true},
      {"T418_READ_CHUNK_BYTES", "131073", false},
      {"T418_READ_CHUNK_BYTES", "0", false},
      {"T418_BLOCK_BYTES", "64", true},
      {"T418_BLOCK_BYTES", "-64", false},
      {"T418_LOCK_WAIT_MS", "0", true},
      {"T418_LOCK_WAIT_MS", "250", true},
      {"T418_LOCK_WAIT_MS", "abc", false},
      {"T418_LOCK_WAIT_MS", "-1", false},
      {"T418_LOCK_WAIT_MS", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=\"" + c.value + "\"");
    // All five are unset first, so nothing from the caller's environment leaks into a case. `v` is
    // declared last and so destroyed first: it goes back to unset, and then these five restore the
    // original values.
    ScopedVariable a(kNames[0], nullptr), b(kNames[1], nullptr), cc(kNames[2], nullptr),
        d(kNames[3], nullptr), e(kNames[4], nullptr);
    ScopedVariable v(c.name, c.value);
    frame::EnvironmentSettings s;
    std::string error;
    ASSERT_EQ(frame::ReadEnvironmentSettings(s, error), c.good) << error;
    if (!c.good) {
      // Searching backwards from position 0 can only match at the start, so a result of 0 means
      // the message begins with this text; more may follow it.
      EXPECT_EQ(error.rfind(std::string(c.name) + "=\"" + c.value + "\" is not a whole number", 0),
                0u)
          << error;
      continue;
    }
    // Only accepted values get here. Converting earlier would throw on "abc" and turn "-1" into a
    // huge number.
    const unsigned long long n = std::stoull(c.value);
    const std::string name = c.name;
    using Got = std::optional<unsigned long long>;
    // Fields of different types are brought to one optional type. A setting left empty then
    // compares unequal to `n` and fails the check, instead of being dereferenced.
    const auto got = [&]() -> Got {
      if (name == "T418_THREADS") return s.parallel.threads;
      if (name == "T418_THREAD_MIN_ITEMS") return s.parallel.fewestItems;
      if (name == "T418_READ_CHUNK_BYTES") return s.parallel.readChunkBytes;
      if (name == "T418_BLOCK_BYTES") return s.parallel.outputBlockBytes;
      return s.lockWaitMs ? Got(*s.lockWaitMs) : Got();
    }();
    EXPECT_EQ(got, n);
  }
}

}  // namespace
