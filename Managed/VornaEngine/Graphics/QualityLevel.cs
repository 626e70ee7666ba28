namespace VornaEngine {

public enum QualityLevel { Fastest, Fast, Simple, Good, Beautiful, Fantastic }

} // namespace VornaEngine
