namespace VornaEngine {

/// A rectangle, by a corner and its size.
public partial struct Rect {
    public float x, y, width, height;

    public Rect(float x, float y, float width, float height)
    {
        this.x = x;
        this.y = y;
        this.width = width;
        this.height = height;
    }

    public static Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) =>
        new Rect(xMin, yMin, xMax - xMin, yMax - yMin);

    // Moving an edge leaves the others in place.
    public float xMin { get => x; set => this = MinMaxRect(value, y, xMax, yMax); }
    public float yMin { get => y; set => this = MinMaxRect(x, value, xMax, yMax); }
    public float xMax { get => x + width; set => width = value - x; }
    public float yMax { get => y + height; set => height = value - y; }

    /// The edges at xMax and yMax are outside.
    public bool Contains(Vector2 point) => point.x >= x && point.x < xMax && point.y >= y && point.y < yMax;

    public static bool operator ==(Rect a, Rect b) =>
        a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    public static bool operator !=(Rect a, Rect b) => !(a == b);

    public override bool Equals(object other) =>
        other is Rect that && x.Equals(that.x) && y.Equals(that.y) && width.Equals(that.width) &&
        height.Equals(that.height);
    public override int GetHashCode() => Mathf.Hash(x, y, width, height);
    public override string ToString() =>
        Mathf.Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", x, y, width, height);
}

} // namespace VornaEngine
