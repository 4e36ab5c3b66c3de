// A pane's own boundary: one failing pane shows a small panel while the header and other panes work.
import { Component, type ErrorInfo, type ReactNode } from "react";

interface Props {
  children: ReactNode;
}

interface State {
  failed: boolean;
}

export class ErrorBoundary extends Component<Props, State> {
  state: State = { failed: false };

  static getDerivedStateFromError(): State {
    return { failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error("ErrorBoundary caught:", error, info.componentStack);
  }

  render() {
    // The failed pane's tree is gone while the panel shows, so "Try again" creates it anew.
    if (!this.state.failed) return this.props.children;
    return (
      <div className="p-8 text-center">
        <p className="text-sm text-charcoal/60">Something went wrong in this panel.</p>
        <button
          type="button"
          className="mt-2 text-xs text-midnight-teal hover:underline"
          onClick={() => this.setState({ failed: false })}
        >
          Try again
        </button>
      </div>
    );
  }
}
