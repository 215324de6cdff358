// Keeps the library non-empty until its sources land.
namespace fw { void headlessStub() {} }
