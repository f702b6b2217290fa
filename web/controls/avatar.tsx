import type { ComponentProps } from 'react';
import { Avatar as AvatarPrimitive } from '@base-ui/react/avatar';
import { joinClassNames, type WithClassName } from './join-class-names';

const avatarSizes = { default: 'size-9', sm: 'size-8', lg: 'size-12' };

// The circle clips its image and fallback, not the root, so a badge can stand outside it.
export function Avatar({
  className,
  size = 'default',
  ...props
}: WithClassName<AvatarPrimitive.Root.Props> & { size?: keyof typeof avatarSizes }) {
  return (
    <AvatarPrimitive.Root
      className={joinClassNames('relative flex shrink-0 rounded-full', avatarSizes[size], className)}
      {...props}
    />
  );
}

export function AvatarImage({ className, ...props }: WithClassName<AvatarPrimitive.Image.Props>) {
  return (
    <AvatarPrimitive.Image
      className={joinClassNames('aspect-square size-full overflow-hidden rounded-full object-cover', className)}
      {...props}
    />
  );
}

export function AvatarFallback({ className, ...props }: WithClassName<AvatarPrimitive.Fallback.Props>) {
  return (
    <AvatarPrimitive.Fallback
      className={joinClassNames(
        'flex size-full items-center justify-center overflow-hidden rounded-full bg-muted',
        className,
      )}
      {...props}
    />
  );
}

export function AvatarBadge({ className, ...props }: ComponentProps<'span'>) {
  return (
    <span
      className={joinClassNames(
        'absolute -right-0.5 -bottom-0.5 size-4 rounded-full border-2 border-background',
        className,
      )}
      {...props}
    />
  );
}

export function AvatarGroup({ className, ...props }: ComponentProps<'div'>) {
  return <div className={joinClassNames('flex -space-x-2', className)} {...props} />;
}

export function AvatarGroupCount({ className, ...props }: ComponentProps<'div'>) {
  return (
    <div
      className={joinClassNames(
        'relative flex size-9 shrink-0 items-center justify-center rounded-full bg-muted text-xs font-medium text-muted-foreground ring-2 ring-background',
        className,
      )}
      {...props}
    />
  );
}
