// The base behaviour of every action: binding and letting go of the target node.
#include "engine/action/Action.h"

#include "engine/scene/Node.h"

namespace brindle {

const std::string& ActionTag::str() const {
    static const std::string kDefault = "defaultTag";
    return text_ ? *text_ : kDefault;
}

void Action::startWithTarget(Node* node) {
    target = node;
    node->retain();
}

void Action::stop() {
    if (target) target->release();
    target = nullptr;
}

}  // namespace brindle
