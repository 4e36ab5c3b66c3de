// The picture element of the interface: every address passes pictureSource first, and one it
// refuses (or none) draws `fallback`, the entity's placeholder. `unoptimized` and `priority` are
// accepted for callers' sake and dropped.
import type { ImgHTMLAttributes, ReactNode } from "react";
import { pictureSource } from "./pictureSource";

export interface ImageProps extends Omit<ImgHTMLAttributes<HTMLImageElement>, "src"> {
  src: string | null | undefined;
  /** Drawn instead of a picture that may not be loaded; nothing by default. */
  fallback?: ReactNode;
  unoptimized?: boolean;
  priority?: boolean;
}

export function Image({
  src,
  fallback = null,
  unoptimized: _unoptimized,
  priority: _priority,
  ...imageProps
}: ImageProps) {
  const source = pictureSource(src);
  if (source === null) return <>{fallback}</>;
  return <img {...imageProps} src={source} />;
}
