/*
 * Sets up quest targets by value; setting one up again also puts its progress back to 0.
 */
#include "sea/TaskTarget.h"

TaskTarget TaskTarget::createTask(int32_t quantity, int32_t id, int32_t type) {
    TaskTarget target;
    target.initTask(quantity, id, type);
    return target;
}

void TaskTarget::initTask(int32_t quantity_, int32_t id_, int32_t type_) {
    quantity = quantity_;
    id = id_;
    type = type_;
    currentQuantity = 0;
}
