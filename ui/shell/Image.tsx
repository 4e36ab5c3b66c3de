// Plain picture element; `unoptimized` and `priority` are accepted for callers' sake and dropped.
import type { ImgHTMLAttributes } from "react";

export interface ImageProps extends ImgHTMLAttributes<HTMLImageElement> {
  unoptimized?: boolean;
  priority?: boolean;
}

export function Image({ unoptimized: _unoptimized, priority: _priority, ...imageProps }: ImageProps) {
  return <img {...imageProps} />;
}
