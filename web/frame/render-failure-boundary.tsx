import { Component, type ReactNode } from 'react';
import { RotateCwIcon, TriangleAlertIcon } from 'lucide-react';
import { Button } from '../controls/button';
import { frameTexts } from './frame-texts';

interface State {
  failed: boolean;
}

/**
 * Whatever throws while its part of the page is drawn leaves a short message and a way on in
 * its place instead of a blank window; the library, held above it, stays as it was and is saved.
 */
export class RenderFailureBoundary extends Component<{ children: ReactNode }, State> {
  override state: State = { failed: false };

  static getDerivedStateFromError(): State {
    return { failed: true };
  }

  override render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div role="alert" data-slot="render-failure" className="flex min-h-[60vh] flex-col items-center justify-center gap-4 p-6 text-center">
        <TriangleAlertIcon className="size-8 text-muted-foreground" />
        <h2 className="text-xl font-semibold">{frameTexts.renderFailedTitle}</h2>
        <p className="max-w-md text-sm text-muted-foreground">{frameTexts.renderFailedText}</p>
        <Button onClick={() => window.location.reload()}>
          <RotateCwIcon />
          {frameTexts.reloadPage}
        </Button>
      </div>
    );
  }
}
