/*
 * Checks that every top-level message of the listed generated proto files survives a
 * serialise-parse round trip, both with every field set and with required fields cleared.
 * messageFiles reaches each file through one known type, and newMessage builds a fresh instance of
 * any descriptor from the generated factory. Filler sets fields through reflection from a running
 * counter, so each value differs, and clearRequiredFields strips required fields at every depth it
 * reaches. roundTrip serialises and parses in partial mode, so missing required fields do not fail
 * either step; MessageDifferencer then compares the result with the source message.
 */
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/message_differencer.h>

#include <memory>
#include <string>
#include <vector>

#include "proto/Article.pb.h"
#include "proto/Base.pb.h"
#include "proto/GlobalInfo.pb.h"
#include "proto/HongBao.pb.h"
#include "proto/Income.pb.h"
#include "proto/ParseMessage.h"
#include "proto/Shopping.pb.h"
#include "proto/Statistic.pb.h"
#include "proto/User.pb.h"
#include "proto/UserInfo.pb.h"
#include "tests/support/TestEnvironment.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;
using google::protobuf::Message;
using google::protobuf::MessageFactory;
using google::protobuf::Reflection;
using google::protobuf::util::MessageDifferencer;

// One message of each file; the test walks every top-level message of that file.
std::vector<const FileDescriptor*> messageFiles() {
    return {PBBaseParams::descriptor()->file(),   PBActionList::descriptor()->file(),
            PBConfig::descriptor()->file(),       PBUser::descriptor()->file(),
            PBUserInfo::descriptor()->file(),     PBArticle::descriptor()->file(),
            PBHongBao::descriptor()->file(),      PBCashRecord::descriptor()->file(),
            PBShoppingOrder::descriptor()->file()};
}

std::unique_ptr<Message> newMessage(const Descriptor* type) {
    // GetPrototype gives the factory's default instance; New makes a separate empty message whose
    // ownership passes to the unique_ptr.
    return std::unique_ptr<Message>(MessageFactory::generated_factory()->GetPrototype(type)->New());
}

// Sets every field, repeated ones twice, each to a value of its own so that a swapped number shows.
class Filler {
  public:
    // depth limits descent into nested messages, so a type that contains itself still ends:
    // message fields at depth 4 are left unset.
    void fill(Message& message, int depth = 0) {
        const Descriptor* type = message.GetDescriptor();
        for (int i = 0; i < type->field_count(); ++i) {
            const FieldDescriptor* field = type->field(i);
            // Two elements per repeated field make order and count part of the comparison.
            const int times = field->is_repeated() ? 2 : 1;
            for (int n = 0; n < times; ++n) setOne(message, field, depth);
        }
    }

  private:
    void setOne(Message& message, const FieldDescriptor* field, int depth) {
        const Reflection* r = message.GetReflection();
        // One counter runs across the whole fill, so the first value set is -1 for an int32, the
        // next 2.25 for a float, and so on.
        const int v = ++counter_;
        const bool rep = field->is_repeated();
        switch (field->cpp_type()) {
            case FieldDescriptor::CPPTYPE_INT32:
                // Negated so int32 values are negative, which takes the longest varint encoding.
                rep ? r->AddInt32(&message, field, -v) : r->SetInt32(&message, field, -v);
                break;
            case FieldDescriptor::CPPTYPE_FLOAT:
                // A quarter is exact in binary, so the float compares equal after the round trip.
                rep ? r->AddFloat(&message, field, v + 0.25f) : r->SetFloat(&message, field, v + 0.25f);
                break;
            case FieldDescriptor::CPPTYPE_BOOL:
                rep ? r->AddBool(&message, field, true) : r->SetBool(&message, field, true);
                break;
            case FieldDescriptor::CPPTYPE_STRING: {
                // Bytes fields get bytes that are not text.
                std::string s =
                    field->type() == FieldDescriptor::TYPE_BYTES ? std::string("\0\xff", 2) : "文本";
                s += std::to_string(v);
                rep ? r->AddString(&message, field, s) : r->SetString(&message, field, s);
                break;
            }
            case FieldDescriptor::CPPTYPE_ENUM: {
                // Picks the value at index v modulo the value count, e.g. v = 7 with 3 values
                // gives index 1, so the value always exists.
                const auto* value = field->enum_type()->value(v % field->enum_type()->value_count());
                rep ? r->AddEnum(&message, field, value) : r->SetEnum(&message, field, value);
                break;
            }
            case FieldDescriptor::CPPTYPE_MESSAGE:
                // Past depth 4 the field is never touched, so no empty submessage is created.
                if (depth < 4)
                    fill(rep ? *r->AddMessage(&message, field) : *r->MutableMessage(&message, field),
                         depth + 1);
                break;
            default:
                // Any other C++ type fails the test instead of being left unset.
                ADD_FAILURE() << "no filler for the type of " << field->full_name();
        }
    }

    // Starts at zero per Filler; each message gets its own Filler.
    int counter_ = 0;
};

// Recurses into each repeated element, but into a singular message only when it is set, because
// MutableMessage would create an empty one and change what is compared.
void clearRequiredFields(Message& message) {
    const Descriptor* type = message.GetDescriptor();
    const Reflection* r = message.GetReflection();
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor* field = type->field(i);
        if (field->is_required()) {
            r->ClearField(&message, field);
        } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
            if (field->is_repeated()) {
                for (int n = 0; n < r->FieldSize(message, field); ++n)
                    clearRequiredFields(*r->MutableRepeatedMessage(&message, field, n));
            } else if (r->HasField(message, field)) {
                clearRequiredFields(*r->MutableMessage(&message, field));
            }
        }
    }
}

// Serialises and parses back, both partially, as every caller must.
std::unique_ptr<Message> roundTrip(const Message& message) {
    std::string bytes;
    // EXPECT rather than ASSERT, so a failed serialise still reaches the parse check.
    EXPECT_TRUE(message.SerializePartialToString(&bytes)) << message.GetTypeName();
    auto parsed = newMessage(message.GetDescriptor());
    EXPECT_TRUE(parsed->ParsePartialFromString(bytes)) << message.GetTypeName();
    return parsed;
}

class MessageRoundTripTest : public testsupport::TestEnvironment {};

TEST_F(MessageRoundTripTest, EveryMessageOfEveryFileKeepsEveryField) {
    for (const FileDescriptor* file : messageFiles()) {
        SCOPED_TRACE(file->name());
        // An empty package puts the types at global scope, matching the unqualified names used
        // here.
        EXPECT_TRUE(file->package().empty());
        EXPECT_GT(file->message_type_count(), 0);
        for (int i = 0; i < file->message_type_count(); ++i) {
            const Descriptor* type = file->message_type(i);
            SCOPED_TRACE(type->name());
            auto full = newMessage(type);
            Filler().fill(*full);
            // True only when every required field is set, including in nested messages the depth
            // limit left out.
            EXPECT_TRUE(full->IsInitialized());
            EXPECT_TRUE(MessageDifferencer::Equals(*full, *roundTrip(*full)));
        }
    }
}

TEST_F(MessageRoundTripTest, MessagesLackingRequiredFieldsStillSerialiseAndParse) {
    for (const FileDescriptor* file : messageFiles()) {
        for (int i = 0; i < file->message_type_count(); ++i) {
            const Descriptor* type = file->message_type(i);
            SCOPED_TRACE(type->full_name());

            auto empty = newMessage(type);
            auto parsedEmpty = roundTrip(*empty);
            // An empty message serialises to no bytes, so its parse is also zero bytes long.
            EXPECT_EQ(parsedEmpty->ByteSizeLong(), 0u);

            // Whatever optional and repeated content is left survives, even deep inside.
            auto partial = newMessage(type);
            Filler().fill(*partial);
            clearRequiredFields(*partial);
            auto parsed = roundTrip(*partial);
            EXPECT_TRUE(MessageDifferencer::Equals(*partial, *parsed));
        }
    }
}

}  // namespace
