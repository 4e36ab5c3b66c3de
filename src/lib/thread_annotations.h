// Clang thread-safety annotations and a mutex they understand. Other
// compilers see plain code.
#pragma once

#include <mutex>

#if defined(__clang__)
#define QT_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define QT_THREAD_ANNOTATION(x)
#endif

#define QT_CAPABILITY(name) QT_THREAD_ANNOTATION(capability(name))
#define QT_SCOPED_CAPABILITY QT_THREAD_ANNOTATION(scoped_lockable)
#define QT_GUARDED_BY(m) QT_THREAD_ANNOTATION(guarded_by(m))
#define QT_ACQUIRE(...) QT_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define QT_RELEASE(...) QT_THREAD_ANNOTATION(release_capability(__VA_ARGS__))

namespace qt {

class QT_CAPABILITY("mutex") Mutex {
 public:
  void lock() QT_ACQUIRE() { mutex_.lock(); }
  void unlock() QT_RELEASE() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

class QT_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) QT_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~MutexLock() QT_RELEASE() { mutex_.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& mutex_;
};

}  // namespace qt
