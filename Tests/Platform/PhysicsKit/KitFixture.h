/*
 * Builds a physics kit and a scene with gravity on, with the test itself as the sink for messages
 * and reports. Errors, assertions, trigger reports and contact reports land in plain vectors as
 * Simulate runs. A test therefore adds actors, calls Step and then reads the vectors, clearing
 * them itself to look at a later phase alone.
 */
#pragma once

#include "Platform/PhysicsKit/PhysicsScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vorna {

/// A kit with one simulated scene, whose complaints are collected.
class KitFixture : public ::testing::Test, protected PhysicsOutput, protected PhysicsReports {
protected:
    KitFixture()
    {
        m_Kit = PhysicsKit::Create(*this);
        m_Scene = m_Kit->CreateScene(true);
        m_Scene->SetReports(this);
    }

    void ReportError(int32_t, std::string_view text, std::source_location) override { errors.emplace_back(text); }
    void ReportAssertion(std::string_view text, std::source_location) override { errors.emplace_back(text); }
    void Print(std::string_view) override {}

    void OnTrigger(PhysicsShape& trigger, PhysicsShape& other, TriggerStatus status) override
    {
        triggers.push_back({&trigger, &other, status});
    }
    void OnContact(const PhysicsContactPair& pair) override
    {
        // The points are copied into a vector of the record's own, so a test can read them long
        // after the callback has returned.
        contacts.push_back({pair.actor0, pair.actor1, pair.events, {pair.points.begin(), pair.points.end()}});
    }

    PhysicsActor& AddStaticBox(const Vector3f& position, const Vector3f& halfExtents, uint16_t material = 0)
    {
        PhysicsActor& actor = *m_Scene->CreateActor({.globalPose = {position}});
        actor.CreateShape({.kind = ShapeKind::Box, .halfExtents = halfExtents, .materialIndex = material});
        return actor;
    }

    PhysicsActor& AddBody(const Vector3f& position, const PhysicsShapeDescription& shape, uint16_t contactGroup = 0)
    {
        PhysicsBodyDescription body;
        PhysicsActor& actor =
            *m_Scene->CreateActor({.body = &body, .globalPose = {position}, .contactGroup = contactGroup});
        actor.CreateShape(shape);
        // Density 0 with a total of 1 gives the body mass 1 whatever its shape's size. The shape
        // must exist before this call.
        actor.UpdateMassFromShapes(0, 1);
        return actor;
    }

    void Step(int count = 1)
    {
        // Steps are 0.02 s, so Step(150) is 3 s.
        for (int i = 0; i < count; ++i)
            m_Scene->Simulate(0.02f);
    }

    struct Trigger {
        PhysicsShape* trigger;
        PhysicsShape* other;
        TriggerStatus status;
    };
    struct Contact {
        PhysicsActor* actor0;
        PhysicsActor* actor1;
        ContactEvents events;
        std::vector<PhysicsContactPoint> points;
    };

    // Declared before the scene because members are destroyed in reverse order: the scene goes
    // first, while its kit still exists.
    std::unique_ptr<PhysicsKit> m_Kit;
    std::unique_ptr<PhysicsScene> m_Scene;
    std::vector<std::string> errors;
    std::vector<Trigger> triggers;
    std::vector<Contact> contacts;
};

} // namespace Vorna
