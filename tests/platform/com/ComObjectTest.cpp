/*
 * Tests the COM object and module helpers through a module with one class: kClassMap ties
 * kGreeterClass to CreateGreeter, the fixture's ComModule hands out a class factory for it, and
 * that factory builds Greeter objects whose dispatch table is kGreeterInfo. The tests cover
 * QueryInterface identity and failure outputs, name lookup and Invoke through IDispatch,
 * aggregation under a hand-written outer object, and when the module reports that it may unload.
 * Each test releases every reference it takes, because the final counts and CanUnloadNow results
 * depend on an exact balance of AddRef and Release.
 */
#include "platform/com/ComModule.h"
#include "platform/com/DispatchObject.h"

#include <gtest/gtest.h>

namespace {

// The three identifiers differ only in their first three fields; kOtherInterface also serves as a
// class identifier that the class map does not hold.
constexpr IID kGreeterInterface = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr CLSID kGreeterClass = {0x44444444, 0x5555, 0x6666, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr IID kOtherInterface = {0x77777777, 0x8888, 0x9999, {1, 2, 3, 4, 5, 6, 7, 8}};

struct IGreeter : IDispatch {
    virtual HRESULT Greet() = 0;

protected:
    // A protected destructor means no caller can delete the object through an IGreeter pointer, so
    // its lifetime is left to Release.
    ~IGreeter() = default;
};

// "Wave" has an id but no implementation, so it tests name lookup alone; ids need not be
// consecutive (1 and 7).
constexpr com::MethodInfo kMethods[] = {{"Greet", 1, "greets"}, {"Wave", 7, "waves"}};
const com::InterfaceInfo kGreeterInfo = {"IGreeter", kGreeterInterface, "", kMethods};

// Greet bumps this counter, and the dispatch test resets it first so it can tell whether Invoke
// reached the method.
int g_greetings = 0;

class Greeter final : public com::DispatchObject<IGreeter> {
public:
    Greeter(IUnknown* outer, com::ModuleLock& module)
        : DispatchObject(outer, module, kGreeterInfo) {}
    HRESULT Greet() override {
        ++g_greetings;
        // Returning S_FALSE rather than S_OK lets the dispatch test tell that Invoke hands back
        // the method's own result.
        return S_FALSE;
    }

protected:
    // Only id 1 does any work; the test still expects DISP_E_MEMBERNOTFOUND for id 3, which
    // kMethods does not list, so an unknown id is refused before it would reach this S_OK branch.
    HRESULT CallMethod(DISPID id) override { return id == 1 ? Greet() : S_OK; }
};

HRESULT CreateGreeter(IUnknown* outer, const IID& iid, void** object, com::ModuleLock& module) {
    return com::CreateComObject<Greeter>(outer, iid, object, module);
}

constexpr com::ClassEntry kClassMap[] = {{kGreeterClass, &CreateGreeter}};

class ComObjectTest : public ::testing::Test {
protected:
    // Uses EXPECT rather than ASSERT because the gtest ASSERT macros cannot be used in a function
    // that returns a value; the caller owns one reference on the returned factory and must Release
    // it.
    IClassFactory* Factory() {
        IClassFactory* factory = nullptr;
        EXPECT_EQ(module_.GetClassObject(kGreeterClass, IID_IClassFactory,
                                         reinterpret_cast<void**>(&factory)),
                  S_OK);
        return factory;
    }

    // Each test gets a fresh module, so its lock and object counts start from zero.
    com::ComModule module_{kClassMap};
};

TEST_F(ComObjectTest, EveryInterfaceLeadsToOneIdentityAndUnknownOnesLeaveNull) {
    IClassFactory* factory = Factory();
    IGreeter* greeter = nullptr;
    ASSERT_EQ(
        factory->CreateInstance(nullptr, kGreeterInterface, reinterpret_cast<void**>(&greeter)),
        S_OK);
    factory->Release();

    IUnknown* fromGreeter = nullptr;
    IDispatch* dispatch = nullptr;
    IUnknown* fromDispatch = nullptr;
    ASSERT_EQ(greeter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromGreeter)), S_OK);
    ASSERT_EQ(greeter->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromDispatch)),
              S_OK);
    EXPECT_EQ(fromGreeter, fromDispatch);

    // Pointing the output at itself gives a non-null value, so the next check proves that a failed
    // QueryInterface writes null.
    void* other = &other;
    EXPECT_EQ(greeter->QueryInterface(kOtherInterface, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(greeter->QueryInterface(kOtherInterface, nullptr), E_POINTER);

    fromGreeter->Release();
    fromDispatch->Release();
    dispatch->Release();
    // The object held four references (creation, fromGreeter, dispatch, fromDispatch); after three
    // releases this last one must bring the count to 0.
    EXPECT_EQ(greeter->Release(), 0u);
}

TEST_F(ComObjectTest, DispatchFindsMethodsByNameIgnoringCase) {
    IClassFactory* factory = Factory();
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&dispatch)),
              S_OK);
    factory->Release();

    struct Case {
        const char16_t* name;
        HRESULT result;
        DISPID id;
    };
    for (const Case& c :
         {Case{u"greet", S_OK, 1}, Case{u"GREET", S_OK, 1}, Case{u"Wave", S_OK, 7},
          Case{u"Greets", DISP_E_UNKNOWNNAME, -1}, Case{u"", DISP_E_UNKNOWNNAME, -1}}) {
        // 42 is a marker: a found name overwrites it with its id, and an unknown name is expected
        // to set -1 instead of leaving it.
        DISPID id = 42;
        EXPECT_EQ(dispatch->GetIDsOfNames(&c.name, 1, &id), c.result);
        EXPECT_EQ(id, c.id);
    }

    g_greetings = 0;
    // The call reaches Greet, so the counter goes from 0 to 1.
    EXPECT_EQ(dispatch->Invoke(1, DISPATCH_METHOD, DISPPARAMS{}), S_FALSE); // the method's own
    EXPECT_EQ(g_greetings, 1);
    EXPECT_EQ(dispatch->Invoke(3, DISPATCH_METHOD, DISPPARAMS{}), DISP_E_MEMBERNOTFOUND);
    // A parameter block with a nonzero first field is refused as a wrong argument count, and Greet
    // is not run, which is why the counter is still 1 afterwards.
    EXPECT_EQ(dispatch->Invoke(1, DISPATCH_METHOD, DISPPARAMS{1, 0}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(g_greetings, 1);

    const com::InterfaceInfo* info = nullptr;
    EXPECT_EQ(dispatch->GetTypeInfo(0, &info), S_OK);
    // GetTypeInfo hands back the very InterfaceInfo object the Greeter was built with, not a copy.
    EXPECT_EQ(info, &kGreeterInfo);
    dispatch->Release();
}

// An aggregating object's own identity, and the count it keeps for the inner object.
class Outer final : public IUnknown {
public:
    // Answers IUnknown with itself and forwards every other interface to the inner object, which
    // is how the greeter becomes reachable through the outer identity.
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (iid == IID_IUnknown) {
            *object = this;
            AddRef();
            return S_OK;
        }
        return inner_ != nullptr ? inner_->QueryInterface(iid, object) : E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++count_; }
    // The object lives on the stack, so Release only counts down and never frees it; the tests
    // read count_ to see which references the inner object passes on to it.
    std::uint32_t Release() override { return --count_; }

    IUnknown* inner_ = nullptr;
    // Starts at 1 for the test's own hold on the stack object.
    std::uint32_t count_ = 1;
};

TEST_F(ComObjectTest, AnAggregatedObjectDelegatesToItsOuterObject) {
    IClassFactory* factory = Factory();
    Outer outer;
    void* object = &object;
    // When an outer object is given, any interface other than IUnknown is refused and the output
    // is set to null.
    EXPECT_EQ(factory->CreateInstance(&outer, kGreeterInterface, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);

    // The inner object's own IUnknown is stored in inner_, through which the outer object forwards
    // its queries.
    ASSERT_EQ(
        factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner_)),
        S_OK);
    factory->Release();
    IGreeter* greeter = nullptr;
    ASSERT_EQ(outer.QueryInterface(kGreeterInterface, reinterpret_cast<void**>(&greeter)), S_OK);
    // 1 for the test's hold plus the AddRef the greeter made on the outer object when handed out.
    EXPECT_EQ(outer.count_, 2u); // the greeter's reference is the outer object's

    IUnknown* identity = nullptr;
    ASSERT_EQ(greeter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    // The greeter's IUnknown is the outer object's identity, which also adds one to count_ until
    // the next line releases it.
    EXPECT_EQ(identity, &outer);
    identity->Release();
    greeter->Release();
    EXPECT_EQ(outer.count_, 1u);
    // The inner object still counts against the module until its own IUnknown is released.
    EXPECT_EQ(module_.CanUnloadNow(), S_FALSE);
    // Releasing through inner_ drops the inner object's own count, which the test expects to reach
    // 0.
    EXPECT_EQ(outer.inner_->Release(), 0u);
    EXPECT_EQ(module_.CanUnloadNow(), S_OK);
}

TEST_F(ComObjectTest, TheModuleStaysWhileAnObjectOrAServerLockLives) {
    EXPECT_EQ(module_.CanUnloadNow(), S_OK);
    IClassFactory* factory = Factory();
    // A live class factory alone keeps the module loaded.
    EXPECT_EQ(module_.CanUnloadNow(), S_FALSE); // the class object itself
    IUnknown* object = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)),
              S_OK);
    EXPECT_EQ(factory->LockServer(true), S_OK);
    factory->Release();
    object->Release();
    // Both the factory and the object are gone, so only the server lock still holds the module.
    EXPECT_EQ(module_.CanUnloadNow(), S_FALSE); // the server lock
    // A new factory is needed because the earlier one was released; the unlock then leaves the
    // module free to unload.
    factory = Factory();
    EXPECT_EQ(factory->LockServer(false), S_OK);
    factory->Release();
    EXPECT_EQ(module_.CanUnloadNow(), S_OK);

    void* none = &none;
    // An identifier missing from the class map yields CLASS_E_CLASSNOTAVAILABLE and a null output.
    EXPECT_EQ(module_.GetClassObject(kOtherInterface, IID_IClassFactory, &none),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(none, nullptr);
}

} // namespace
