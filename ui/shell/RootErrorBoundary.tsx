// Last line of defence: a page that fails while drawing is replaced by one error screen.
import { Component, type ReactNode } from "react";

interface Props {
  children: ReactNode;
}

interface State {
  error: unknown;
  failed: boolean;
}

export function errorMessage(error: unknown): string {
  if (typeof error === "object" && error !== null && "message" in error) {
    const message = (error as { message: unknown }).message;
    return typeof message === "string" ? message : "";
  }
  return "";
}

export class RootErrorBoundary extends Component<Props, State> {
  state: State = { error: null, failed: false };

  static getDerivedStateFromError(error: unknown): State {
    return { error, failed: true };
  }

  render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="min-h-screen bg-warm-white p-8 flex items-center justify-center">
        <div className="max-w-md w-full text-center">
          <h2 className="font-serif text-lg font-bold text-charcoal mb-2">Something went wrong</h2>
          <p className="font-mono text-sm text-red-500 bg-red-50 p-3 rounded text-left break-all mb-4">
            {errorMessage(this.state.error)}
          </p>
          <button
            type="button"
            className="bg-midnight-teal text-white text-sm px-4 py-2 rounded-lg"
            onClick={() => this.setState({ error: null, failed: false })}
          >
            Try Again
          </button>
        </div>
      </div>
    );
  }
}
