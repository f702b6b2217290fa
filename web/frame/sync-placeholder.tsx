import type { ReactNode } from 'react';

// Stand-in until repository sync exists: it holds no state and renders its children as they are.
export function GitHubSyncProvider({ children }: { children: ReactNode }) {
  return <>{children}</>;
}
