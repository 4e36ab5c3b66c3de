// Navigation hooks over the hash router. Screens go through these so the router stays replaceable.
import { useMemo } from "react";
import { useLocation, useNavigate } from "react-router-dom";

export interface Router {
  push: (path: string, options?: unknown) => void;
  replace: (path: string, options?: unknown) => void;
  back: () => void;
  refresh: () => void;
  prefetch: (...ignored: unknown[]) => void;
}

export function useRouter(): Router {
  const navigate = useNavigate();
  return useMemo(
    () => ({
      push: (path: string) => void navigate(path),
      replace: (path: string) => void navigate(path, { replace: true }),
      back: () => void navigate(-1),
      refresh: () => window.location.reload(),
      prefetch: () => undefined,
    }),
    [navigate],
  );
}

export type QueryParams = Pick<
  URLSearchParams,
  "get" | "getAll" | "has" | "toString" | "forEach" | "entries" | "keys" | "values"
>;

/** The current address's query, read-only: change it by navigating with `replace`. */
export function useQueryParams(): QueryParams {
  const { search } = useLocation();
  return useMemo(() => new URLSearchParams(search), [search]);
}
