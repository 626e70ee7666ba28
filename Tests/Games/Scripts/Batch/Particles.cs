using System;
using System.Collections;
using VornaEngine;

public class Particles : GameTest {
    static ParticleEmitter MakeSystem(string name, bool emit = false)
    {
        var holder = new GameObject(name);
        var emitter = holder.AddComponent<EllipsoidParticleEmitter>();
        holder.AddComponent<ParticleAnimator>();
        holder.AddComponent<ParticleRenderer>();
        emitter.emit = emit;
        return emitter;
    }

    public void SystemsMadeByScriptEmitAndAreFound()
    {
        ParticleEmitter emitter = MakeSystem("Steady", true);
        Assert.That(emitter.gameObject.particleEmitter == emitter);
        Assert.That(emitter.GetComponent<ParticleAnimator>() != null);
        for (int i = 0; i < 50; ++i)
            emitter.Simulate(0.02f);
        Assert.Near(50, emitter.particleCount, 2);
        emitter.ClearParticles();
        Assert.Equal(0, emitter.particleCount);
        Assert.That(new GameObject("Mesh").AddComponent<MeshParticleEmitter>() != null);
        Assert.That(new GameObject("Collider").AddComponent<WorldParticleCollider>() != null);
        Destroy(emitter.gameObject);
    }

    public void ParticlesRoundTripInSecondsAndBytes()
    {
        ParticleEmitter emitter = MakeSystem("Round trip");
        emitter.Emit(new Vector3(1, 2, 3), Vector3.up, 0.5f, 2, new Color(0.5f, 1.5f, -0.2f, 1));
        Particle[] read = emitter.particles;
        Assert.Equal(1, read.Length);
        Assert.Near(new Vector3(1, 2, 3), read[0].position);
        Assert.Near(2, read[0].energy, 1 / 512f);
        Assert.Near(128 / 255f, read[0].color.r);
        Assert.Near(1, read[0].color.g);
        Assert.Near(0, read[0].color.b);

        read[0].energy = 0.0001f;
        emitter.particles = new[] { read[0], read[0] };
        Assert.Equal(0, emitter.particleCount);
        emitter.particles = null;
        Assert.Equal(0, emitter.particleCount);

        ExpectLog("You are assigning more than 16250 particles");
        var many = new Particle[20000];
        for (int i = 0; i < many.Length; ++i)
            many[i].energy = 1;
        emitter.particles = many;
        Assert.Equal(16250, emitter.particleCount);
        emitter.Emit(Vector3.zero, Vector3.zero, 1, 1, Color.white);
        Assert.Equal(16250, emitter.particleCount);
        Destroy(emitter.gameObject);
    }

    public void ANegativeCountEmitsNothing()
    {
        ParticleEmitter emitter = MakeSystem("Counts");
        emitter.Emit(5);
        Assert.Equal(5, emitter.particleCount);
        emitter.Emit(-3);
        Assert.Equal(5, emitter.particleCount);
        emitter.Emit(int.MaxValue);
        Assert.Equal(16250, emitter.particleCount);
        Destroy(emitter.gameObject);
    }

    public void ColourAnimationTakesExactlyFiveColours()
    {
        ParticleAnimator animator = MakeSystem("Colours").GetComponent<ParticleAnimator>();
        Color[] colors = animator.colorAnimation;
        Assert.Equal(5, colors.Length);
        Assert.Near(180 / 255f, colors[1].a);
        colors[0] = new Color(1.5f, -0.2f, 0.5f, 1);
        animator.colorAnimation = colors;
        Assert.Near(new Color(1, 0, 128 / 255f, 1), animator.colorAnimation[0]);
        Assert.Throws<VornaException>(() => animator.colorAnimation = new Color[4],
                                      " Array needs to contain exactly 5 Colors for colorAnimation.");
        Assert.Throws<NullReferenceException>(() => animator.colorAnimation = null, "");
        animator.autodestruct = true;
        Assert.That(animator.autodestruct);
        Destroy(animator.gameObject);
    }

    public void UvTilesHoldUntilTheRendererIsActivatedAgain()
    {
        ParticleRenderer renderer = MakeSystem("Tiles").GetComponent<ParticleRenderer>();
        renderer.uvAnimationXTile = 2;
        renderer.uvAnimationYTile = 2;
        renderer.gameObject.active = false;
        renderer.gameObject.active = true;
        Assert.Equal(4, renderer.uvTiles.Length);
        renderer.uvTiles = new[] { new Rect(0, 0, 1, 1), new Rect(0, 0, 0.5f, 0.5f), new Rect(0.5f, 0.5f, 0.5f, 0.5f) };
        renderer.uvAnimationXTile = 1;
        Assert.Equal(3, renderer.uvTiles.Length);
        Assert.Near(0.5f, renderer.uvTiles[2].x);
        renderer.gameObject.active = false;
        renderer.gameObject.active = true;
        Assert.Equal(2, renderer.uvTiles.Length);
        Assert.Throws<NullReferenceException>(() => renderer.uvTiles = null);

        renderer.widthCurve = null;
        Assert.Equal(0, renderer.widthCurve.length);
        renderer.particleRenderMode = ParticleRenderMode.SortedBillboard;
        Assert.That(renderer.particleRenderMode == ParticleRenderMode.SortedBillboard);
        Destroy(renderer.gameObject);
    }

    public void LinesRefusePointsOutsideThemselves()
    {
        var line = new GameObject("Line").AddComponent<LineRenderer>();
        line.SetVertexCount(5);
        ExpectLog("LineRenderer.SetPosition index out of bounds!");
        line.SetPosition(5, Vector3.one);
        line.SetVertexCount(-1);
        Assert.Throws<ArgumentException>(() => line.SetVertexCount(int.MaxValue));
        Destroy(line.gameObject);
    }

    public IEnumerator ABurstDestroysItsSystemWhenItRunsOut()
    {
        ParticleEmitter emitter = MakeSystem("Burst");
        emitter.minEnergy = emitter.maxEnergy = 0.2f;
        emitter.GetComponent<ParticleAnimator>().autodestruct = true;
        emitter.Emit(20);
        GameObject holder = emitter.gameObject;
        yield return null;
        Assert.Equal(20, emitter.particleCount);
        yield return new WaitForSeconds(0.6f);
        Assert.That(holder == null, "The burst outlived its particles");
    }

    public IEnumerator ATrailDestroysItsObjectOnceItHasRunOut()
    {
        var holder = new GameObject("Wisp");
        var trail = holder.AddComponent<TrailRenderer>();
        trail.time = 0.2f;
        trail.autodestruct = true;
        Assert.That(trail.autodestruct);
        for (int i = 0; i < 6; ++i) {
            holder.transform.position = new Vector3(i, 0, 0);
            yield return null;
        }
        Assert.That(holder != null);
        yield return new WaitForSeconds(0.6f);
        Assert.That(holder == null, "The trail outlived its points");
    }

    public IEnumerator ParticlesBounceOnABox()
    {
        GameObject floor = GameObject.CreatePrimitive(PrimitiveType.Cube);
        floor.name = "Floor";
        floor.transform.position = new Vector3(0, -0.5f, 0);
        floor.transform.localScale = new Vector3(10, 1, 10);
        ParticleEmitter emitter = MakeSystem("Bouncing");
        emitter.gameObject.AddComponent<WorldParticleCollider>();
        yield return new WaitForFixedUpdate();
        emitter.Emit(new Vector3(0, 0.05f, 0), new Vector3(0, -10, 0), 0.1f, 5, Color.white);
        emitter.Simulate(0.02f);
        Assert.Equal(1, emitter.particleCount);
        Assert.That(emitter.particles[0].velocity.y > 0, "The particle does not bounce");
        Destroy(emitter.gameObject);
        Destroy(floor);
    }
}
